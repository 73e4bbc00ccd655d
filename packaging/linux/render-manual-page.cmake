# cmake -DSCDOC=... -DGZIP=... -DSOURCE=page.scd -DOUTPUT=page.1.gz -P render-manual-page.cmake
# Turns the scdoc source into the gzipped manual page. scdoc dates the page from
# SOURCE_DATE_EPOCH, which the caller sets to the release date.
foreach(variable SCDOC GZIP SOURCE OUTPUT)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "render-manual-page: ${variable} is not set")
  endif()
endforeach()

string(REGEX REPLACE "\\.gz$" "" page "${OUTPUT}")
execute_process(COMMAND "${SCDOC}" INPUT_FILE "${SOURCE}" OUTPUT_VARIABLE roff
                RESULT_VARIABLE status ERROR_VARIABLE problem)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "scdoc could not read ${SOURCE}: ${problem}")
endif()

# The text is German: without German hyphenation patterns, groff splits words by the
# English ones ("gespe-ichert").
string(REGEX REPLACE "(\n\\.TH [^\n]*\n)" "\\1.hla de\n.hpf hyphen.den\n" roff "${roff}")
if(NOT roff MATCHES "\n\\.hla de\n")
  message(FATAL_ERROR "render-manual-page: scdoc wrote no .TH line")
endif()
file(WRITE "${page}" "${roff}")

# Best compression and no name or time stamp in the header, as Debian wants.
execute_process(COMMAND "${GZIP}" -9nf "${page}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip failed on ${page}")
endif()
