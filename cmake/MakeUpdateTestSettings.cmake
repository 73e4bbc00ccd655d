# Build step of the test variant of the application (orvalen-studio-test): makes a
# throw-away CA with a certificate for 127.0.0.1, a minisign key pair without a
# password, and the settings source that points the updater at a server on this
# machine using them. Everything it makes is for tests only and stays in FOLDER.
#   cmake -DFOLDER=... -DOUTPUT=... -DVERSION=... -DPORT=... -DINSTALL_COMMAND=...
#         [-DPROGRAM_FOLDER=...]
#         [-DGIVEN_ENDPOINT=... -DGIVEN_PUBLIC_KEY=... -DGIVEN_CA_FILE=...]
#         -P MakeUpdateTestSettings.cmake
# PROGRAM_FOLDER is FOLDER as the program names it, where that differs (under Wine:
# Z: and the same path).
include("${CMAKE_CURRENT_LIST_DIR}/BuildSettings.cmake")

function(run)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY "${FOLDER}" RESULT_VARIABLE status
                  OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command} failed (${status}):\n${output}")
  endif()
endfunction()

file(REMOVE_RECURSE "${FOLDER}")
file(MAKE_DIRECTORY "${FOLDER}")

run(minisign -G -W -p minisign.pub -s minisign.key)

# RSA: Wine's ECDSA check refused valid signatures of a fresh test CA (one whose s
# is shorter than the curve), so the Windows suites failed now and then.
set(new_key -newkey rsa:2048 -nodes)
run(openssl req -x509 ${new_key} -days 3650 -subj "/CN=Orvalen Studio Test CA" -keyout ca.key
    -out ca.pem -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign")
run(openssl req ${new_key} -subj "/CN=127.0.0.1" -keyout server.key -out server.csr)
# The address also as a DNS name: Windows' name check does not read IP entries.
file(WRITE "${FOLDER}/server.ext"
     "subjectAltName=IP:127.0.0.1,DNS:127.0.0.1,DNS:localhost\nextendedKeyUsage=serverAuth\n")
run(openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 3650
    -extfile server.ext -out server.pem)

execute_process(COMMAND openssl base64 -A -in minisign.pub WORKING_DIRECTORY "${FOLDER}"
                OUTPUT_VARIABLE public_key OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

set(endpoint "https://127.0.0.1:${PORT}/latest.json")
# What a test needs to play the update server.
file(WRITE "${FOLDER}/server.json" "{\n  \"port\": ${PORT},\n  \"endpoint\": \"${endpoint}\"\n}\n")

if(NOT DEFINED PROGRAM_FOLDER)
  set(PROGRAM_FOLDER "${FOLDER}")
endif()
set(ca_file "${PROGRAM_FOLDER}/ca.pem")
# Settings given to CMake point the test variant elsewhere too, one by one.
foreach(name endpoint public_key ca_file)
  string(TOUPPER "GIVEN_${name}" given)
  if(NOT "${${given}}" STREQUAL "")
    set(${name} "${${given}}")
  endif()
endforeach()
orvalen_write_build_settings("${OUTPUT}" "${VERSION}" "${endpoint}" "${public_key}"
                             "${ca_file}" "${INSTALL_COMMAND}" TRUE)
