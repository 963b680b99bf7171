# Signs a program the way the maker signs its packages, for the release
# file's end-to-end run: a throw-away authority and a code-signing
# certificate with the maker's subject, made here (no key is committed).
#   cmake -DPROGRAM=<in.exe> -DOUT=<out.exe> -DKEYS=<folder> -P make_maker_signed.cmake
foreach(var PROGRAM OUT KEYS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "make_maker_signed: ${var} is required")
  endif()
endforeach()
find_program(OPENSSL openssl REQUIRED)
find_program(OSSLSIGNCODE osslsigncode REQUIRED)
file(MAKE_DIRECTORY ${KEYS})

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "make_maker_signed: ${ARGN}\n${output}")
  endif()
endfunction()

if(NOT EXISTS ${KEYS}/maker.pem)
  run(${OPENSSL} req -x509 -newkey rsa:2048 -nodes -days 3650 -subj "/CN=Velmora Test Authority"
      -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign"
      -keyout ${KEYS}/root.key -out ${KEYS}/root.pem)
  run(${OPENSSL} x509 -in ${KEYS}/root.pem -outform der -out ${KEYS}/root.der)
  file(WRITE ${KEYS}/leaf.ext "basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n")
  run(${OPENSSL} req -newkey rsa:2048 -nodes -subj "/O=PelkoSoft/CN=PelkoSoft" -keyout ${KEYS}/maker.key
      -out ${KEYS}/maker.csr)
  run(${OPENSSL} x509 -req -in ${KEYS}/maker.csr -CA ${KEYS}/root.pem -CAkey ${KEYS}/root.key -set_serial 0x5e1f
      -days 3650 -extfile ${KEYS}/leaf.ext -out ${KEYS}/maker.pem)
endif()
file(REMOVE ${OUT})
run(${OSSLSIGNCODE} sign -certs ${KEYS}/maker.pem -key ${KEYS}/maker.key -h sha256 -in ${PROGRAM} -out ${OUT})
