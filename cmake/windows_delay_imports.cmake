# System DLLs that are not "known DLLs" are imported with delay: the loader
# would otherwise look for them in the executable's folder first (the
# Downloads folder, where anyone can drop a DLL) before the program could
# restrict where DLLs come from. Delayed, they load at their first call,
# after the entry has pinned the search to System32 (platform's library
# search). Known DLLs (kernel32, user32, gdi32, advapi32, shell32, ole32,
# imm32, ws2_32, msvcrt) always come from System32 and stay plain imports.
#
# For each name, a delay-import library is made at configure time from the
# toolchain's import library: its exports become a .def file, and dlltool
# turns that into delay-load thunks: velmora_delay_import(<name>) makes the
# target velmora_delayed::<name>.
#
# GNU ld (2.40) takes any archive member with ".idata$" sections for a plain
# import and resolves dlltool's delay thunks to address 0 (the first call
# jumps to 0). So the delay tables move to sections of their own, named per
# DLL so each table stays whole and in order: the head's start entry ("a"),
# one entry per function ("b", the same order for addresses and names), the
# tail's terminator ("c"); windows_delay_tables.ld places and keeps them.
set(VELMORA_DELAYED_DLLS bcrypt crypt32 netapi32 oleacc urlmon winhttp wintrust wtsapi32)

find_program(VELMORA_DLLTOOL ${VELMORA_MINGW_PREFIX}-dlltool REQUIRED)
find_program(VELMORA_NM ${VELMORA_MINGW_PREFIX}-nm REQUIRED)
find_program(VELMORA_AR ${VELMORA_MINGW_PREFIX}-ar REQUIRED)
find_program(VELMORA_OBJCOPY ${VELMORA_MINGW_PREFIX}-objcopy REQUIRED)
set(delay_dir ${CMAKE_BINARY_DIR}/delay-imports)
file(MAKE_DIRECTORY ${delay_dir})

function(velmora_delay_import dll)
  find_library(VELMORA_IMPORT_LIB_${dll} NAMES lib${dll}.a REQUIRED)
  set(def ${delay_dir}/${dll}.def)
  set(lib ${delay_dir}/lib${dll}_delayed.a)
  if(NOT EXISTS ${lib} OR ${VELMORA_IMPORT_LIB_${dll}} IS_NEWER_THAN ${lib})
    execute_process(COMMAND ${VELMORA_NM} -g ${VELMORA_IMPORT_LIB_${dll}}
                    OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "cannot list ${VELMORA_IMPORT_LIB_${dll}}")
    endif()
    # "__imp__Name@N" for every export; a plain "_Name@N" too when it is code.
    string(REGEX MATCHALL "[^\n]* I __imp__[^\n]*" pointers "${symbols}")
    set(exports "")
    foreach(line ${pointers})
      string(REGEX REPLACE ".* I __imp__" "" name "${line}")
      string(REGEX REPLACE "([][.^$*+?|(){}\\\\])" "\\\\\\1" quoted "${name}")
      if(symbols MATCHES "\n[0-9a-f]* T _${quoted}\n")
        list(APPEND exports "  ${name}")
      else()
        list(APPEND exports "  ${name} DATA")
      endif()
    endforeach()
    list(REMOVE_DUPLICATES exports)
    list(SORT exports)
    list(JOIN exports "\n" exports)
    file(WRITE ${def} "LIBRARY ${dll}.dll\nEXPORTS\n${exports}\n")
    # Relative names: dlltool names its symbols after the output file.
    execute_process(COMMAND ${VELMORA_DLLTOOL} -k -d ${dll}.def -y lib${dll}_delayed.a
                    WORKING_DIRECTORY ${delay_dir} RESULT_VARIABLE result ERROR_VARIABLE errors)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "dlltool failed for ${dll}: ${errors}")
    endif()
    set(members_dir ${delay_dir}/${dll}-members)
    file(REMOVE_RECURSE ${members_dir})
    file(MAKE_DIRECTORY ${members_dir})
    execute_process(COMMAND ${VELMORA_AR} t ${lib} OUTPUT_VARIABLE members OUTPUT_STRIP_TRAILING_WHITESPACE)
    string(REPLACE "\n" ";" members "${members}")
    execute_process(COMMAND ${VELMORA_AR} x ${lib} WORKING_DIRECTORY ${members_dir})
    foreach(member ${members})
      if(member MATCHES "_h\\.o$")
        set(part a)
      elseif(member MATCHES "_t\\.o$")
        set(part c)
      else()
        set(part b)
      endif()
      execute_process(COMMAND ${VELMORA_OBJCOPY}
                      --rename-section .idata$5=.data$velmora_delay_${dll}_${part}
                      --rename-section .idata$4=.rdata$velmora_delay_${dll}_${part}
                      --rename-section .idata$6=.rdata$velmora_delay_${dll}_names
                      --rename-section .idata$7=.rdata$velmora_delay_${dll}_dll
                      --rename-section .idata$2=.rdata$velmora_delay_${dll}_head
                      ${member} WORKING_DIRECTORY ${members_dir} RESULT_VARIABLE result)
      if(NOT result EQUAL 0)
        message(FATAL_ERROR "objcopy failed on ${member} of ${lib}")
      endif()
    endforeach()
    file(REMOVE ${lib})
    execute_process(COMMAND ${VELMORA_AR} rcsD ${lib} ${members} WORKING_DIRECTORY ${members_dir} RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "cannot archive the delay thunks of ${dll}")
    endif()
    file(REMOVE_RECURSE ${members_dir})
  endif()
  add_library(velmora_delayed::${dll} STATIC IMPORTED GLOBAL)
  set_target_properties(velmora_delayed::${dll} PROPERTIES IMPORTED_LOCATION ${lib}
                        INTERFACE_LINK_OPTIONS "-Wl,-T,${PROJECT_SOURCE_DIR}/cmake/windows_delay_tables.ld")
endfunction()
foreach(dll ${VELMORA_DELAYED_DLLS})
  velmora_delay_import(${dll})
endforeach()

# libcurl's own system libraries go through the same thunks.
get_target_property(curl_links CURL::libcurl INTERFACE_LINK_LIBRARIES)
if(curl_links)
  foreach(dll ${VELMORA_DELAYED_DLLS})
    string(REPLACE "\$<LINK_ONLY:${dll}>" "\$<LINK_ONLY:velmora_delayed::${dll}>" curl_links "${curl_links}")
  endforeach()
  set_target_properties(CURL::libcurl PROPERTIES INTERFACE_LINK_LIBRARIES "${curl_links}")
endif()
