# velmora_embed_blob(<target> FILE <path> TYPE <type> ID <number>
#                    [DEPENDS <targets...>])
# PE variant: a generated resource script names the file as resource ID of
# type TYPE (the skin archive: RCDATA-style type "ZIPRES", id 147); the
# resource compiler puts it into the executable's resource section, where
# Platform::FindModuleResource looks it up with the system's resource calls.
# Languages can only be enabled at file scope.
enable_language(RC)

function(velmora_embed_blob target)
  cmake_parse_arguments(E "" "FILE;TYPE;ID" "DEPENDS" ${ARGN})
  string(MAKE_C_IDENTIFIER "velmora_blob_${E_TYPE}_${E_ID}" symbol)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${symbol}.rc)
  file(CONFIGURE OUTPUT ${script} @ONLY CONTENT "@E_ID@ @E_TYPE@ \"@E_FILE@\"\n")
  set_source_files_properties(${script} PROPERTIES OBJECT_DEPENDS ${E_FILE})
  target_sources(${target} PRIVATE ${script})
  target_link_libraries(${target} PUBLIC velmora_platform)
  if(E_DEPENDS)
    add_dependencies(${target} ${E_DEPENDS})
  endif()
endfunction()
