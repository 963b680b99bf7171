# Makes the signed sample programs of the signature tests from one unsigned
# program: a throw-away certificate authority and three code-signing
# certificates, all generated here at build time (no key is ever committed).
#   cmake -DSAMPLE=<program.exe> -DOUT=<folder> -DORGANISATION=<O> -DPUBLISHER=<CN>
#         -P make_signed_samples.cmake
# Produces in OUT: root.der (the authority the test trusts), unsigned.exe,
# signed.exe (ORGANISATION and PUBLISHER under that authority), foreign.exe
# (another publisher, same authority), impostor.exe (PUBLISHER's common name
# under another organisation), nameless.exe (PUBLISHER's common name with no
# organisation), untrusted.exe (ORGANISATION and PUBLISHER under an
# authority nobody trusts) and tampered.exe (signed.exe with one byte of its
# code changed).
foreach(var SAMPLE OUT ORGANISATION PUBLISHER)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "make_signed_samples: ${var} is required")
  endif()
endforeach()
find_program(OPENSSL openssl REQUIRED)
find_program(OSSLSIGNCODE osslsigncode REQUIRED)
set(keys ${OUT}/keys)
file(REMOVE_RECURSE ${keys})
file(MAKE_DIRECTORY ${keys})

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "make_signed_samples: ${ARGN}\n${output}")
  endif()
endfunction()

function(make_root name subject)
  run(${OPENSSL} req -x509 -newkey rsa:2048 -nodes -days 3650 -subj "/CN=${subject}"
      -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign"
      -keyout ${keys}/${name}.key -out ${keys}/${name}.pem)
endfunction()

file(WRITE ${keys}/leaf.ext "basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n")
function(make_leaf name subject root)
  run(${OPENSSL} req -newkey rsa:2048 -nodes -subj "${subject}" -keyout ${keys}/${name}.key
      -out ${keys}/${name}.csr)
  run(${OPENSSL} x509 -req -in ${keys}/${name}.csr -CA ${keys}/${root}.pem -CAkey ${keys}/${root}.key
      -set_serial 0x${name}01 -days 3650 -extfile ${keys}/leaf.ext -out ${keys}/${name}.pem)
endfunction()

function(sign name leaf)
  file(REMOVE ${OUT}/${name}.exe)
  run(${OSSLSIGNCODE} sign -certs ${keys}/${leaf}.pem -key ${keys}/${leaf}.key -h sha256
      -in ${SAMPLE} -out ${OUT}/${name}.exe)
endfunction()

make_root(root "Velmora Test Authority")
make_root(stranger "Unknown Authority")
make_leaf(aa "/O=${ORGANISATION}/CN=${PUBLISHER}" root)
make_leaf(bb "/O=Other Organisation/CN=Other Publisher" root)
make_leaf(cc "/O=${ORGANISATION}/CN=${PUBLISHER}" stranger)
make_leaf(dd "/O=Other Organisation/CN=${PUBLISHER}" root)
make_leaf(ee "/CN=${PUBLISHER}" root)
run(${OPENSSL} x509 -in ${keys}/root.pem -outform der -out ${OUT}/root.der)
file(COPY_FILE ${SAMPLE} ${OUT}/unsigned.exe)
sign(signed aa)
sign(foreign bb)
sign(untrusted cc)
sign(impostor dd)
sign(nameless ee)

# One byte of the first section (past the 0x400 bytes of headers) changed.
file(COPY_FILE ${OUT}/signed.exe ${OUT}/tampered.exe)
file(READ ${OUT}/signed.exe byte OFFSET 1200 LIMIT 1 HEX)
if(byte STREQUAL "00")
  set(other "\\001")
else()
  set(other "\\000")
endif()
run(sh -c "printf '${other}' | dd of='${OUT}/tampered.exe' bs=1 seek=1200 conv=notrunc 2>/dev/null")
