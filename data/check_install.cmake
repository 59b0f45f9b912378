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
file(REMOVE_RECURSE ${PREFIX})
