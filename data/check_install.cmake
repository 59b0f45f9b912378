# Installs into a scratch prefix and checks that the desktop files land where a desktop
# looks for them.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()
foreach(f
    bin/velloran
    bin/velloran-cli
    share/thumbnailers/org.quorsoft.Velloran.thumbnailer
    share/applications/org.quorsoft.Velloran.desktop
    share/mime/packages/org.quorsoft.Velloran.mime.xml
    share/metainfo/org.quorsoft.Velloran.metainfo.xml
    share/icons/hicolor/48x48/apps/org.quorsoft.Velloran.png
    share/icons/hicolor/scalable/apps/org.quorsoft.Velloran.svg)
  if(NOT EXISTS ${PREFIX}/${f})
    message(FATAL_ERROR "missing after install: ${f}")
  endif()
endforeach()
file(READ ${PREFIX}/share/applications/org.quorsoft.Velloran.desktop desktop)
if(NOT desktop MATCHES "MimeType=application/x-velloran-procedure;")
  message(FATAL_ERROR "the launcher does not claim the procedure file type")
endif()
# The preview command runs the installed tool on the procedure file type with the sizes
# and paths a file manager fills in.
file(READ ${PREFIX}/share/thumbnailers/org.quorsoft.Velloran.thumbnailer thumbnailer)
if(NOT thumbnailer MATCHES "MimeType=application/x-velloran-procedure;" OR
   NOT thumbnailer MATCHES "TryExec=velloran-cli\n" OR
   NOT thumbnailer MATCHES "Exec=velloran-cli thumbnail --size %s %i %o\n")
  message(FATAL_ERROR "the thumbnailer does not run velloran-cli thumbnail on procedure files")
endif()
# Run the line as a file manager would, with the installed tool, on the sample.
string(REGEX MATCH "\nExec=([^\n]*)" exec_line "${thumbnailer}")
string(REPLACE " " ";" command "${CMAKE_MATCH_1}")
list(TRANSFORM command REPLACE "^velloran-cli$" "${PREFIX}/bin/velloran-cli")
list(TRANSFORM command REPLACE "^%s$" "128")
list(TRANSFORM command REPLACE "^%i$" "${SAMPLE}")
list(TRANSFORM command REPLACE "^%o$" "${PREFIX}/preview.png")
execute_process(COMMAND ${command} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT EXISTS ${PREFIX}/preview.png)
  message(FATAL_ERROR "the thumbnailer's command failed: ${rc}")
endif()
file(READ ${PREFIX}/preview.png png LIMIT 8 HEX)
if(NOT png STREQUAL "89504e470d0a1a0a")
  message(FATAL_ERROR "the thumbnailer did not write a PNG")
endif()
file(REMOVE_RECURSE ${PREFIX})
