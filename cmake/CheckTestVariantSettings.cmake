# Runs MakeUpdateTestSettings.cmake twice, without and with given settings, and checks
# the settings source it writes (the test registered in cmake/tests/).
function(make_settings folder)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DFOLDER=${WORK_DIR}/${folder} -DOUTPUT=${WORK_DIR}/${folder}.cpp
            -DVERSION=0.1.1 -DPORT=18443 -DINSTALL_COMMAND=/bin/record ${ARGN}
            -P ${SOURCE_DIR}/cmake/MakeUpdateTestSettings.cmake
    RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "MakeUpdateTestSettings.cmake failed: ${errors}")
  endif()
  file(READ "${WORK_DIR}/${folder}.cpp" text)
  set(settings "${text}" PARENT_SCOPE)
endfunction()

function(expect text)
  string(FIND "${settings}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "expected «${text}» in:\n${settings}")
  endif()
endfunction()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

make_settings(own)
expect("kUpdateEndpoint = \"https://127.0.0.1:18443/latest.json\"")
expect("kUpdateCaFile = \"${WORK_DIR}/own/ca.pem\"")
expect("kInstallCommand = \"/bin/record\"")
expect("kTestHooks = true")

make_settings(given -DGIVEN_ENDPOINT=https://updates.example.org/latest.json
              -DGIVEN_PUBLIC_KEY=R1ZFTg== -DGIVEN_CA_FILE=/etc/ssl/given.pem)
expect("kUpdateEndpoint = \"https://updates.example.org/latest.json\"")
expect("kUpdatePublicKey = \"R1ZFTg==\"")
expect("kUpdateCaFile = \"/etc/ssl/given.pem\"")
expect("kTestHooks = true")
