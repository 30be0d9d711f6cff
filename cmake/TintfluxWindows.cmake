# The native Windows programs, cross-built beside the Linux build and tested under Wine against
# it. On by default when the i686 MinGW-w64 g++ and Wine are installed (scripts/setup.sh windows).
find_program(TINTFLUX_MINGW_CXX NAMES i686-w64-mingw32-g++-posix i686-w64-mingw32-g++)
find_program(TINTFLUX_WINE NAMES wine)
find_program(TINTFLUX_WINEBOOT NAMES wineboot)
find_program(TINTFLUX_WINESERVER NAMES wineserver
             PATHS /usr/lib/wine /usr/lib/i386-linux-gnu/wine /usr/lib/x86_64-linux-gnu/wine)
if(TINTFLUX_MINGW_CXX AND TINTFLUX_WINE AND TINTFLUX_WINEBOOT AND TINTFLUX_WINESERVER)
  set(TINTFLUX_WINDOWS_TOOLS_FOUND ON)
else()
  set(TINTFLUX_WINDOWS_TOOLS_FOUND OFF)
endif()
option(TINTFLUX_WINDOWS_TESTS "Cross-build the Windows programs and test them under Wine"
       ${TINTFLUX_WINDOWS_TOOLS_FOUND})

if(TINTFLUX_WINDOWS_TESTS)
  if(NOT TINTFLUX_WINDOWS_TOOLS_FOUND)
    message(FATAL_ERROR "TINTFLUX_WINDOWS_TESTS needs the i686 MinGW-w64 g++ and 32-bit Wine: "
                        "run scripts/setup.sh windows")
  endif()

  include(ExternalProject)
  set(TINTFLUX_WINDOWS_DIR ${CMAKE_BINARY_DIR}/win32)
  ExternalProject_Add(tintflux_windows
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${TINTFLUX_WINDOWS_DIR}
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/i686-w64-mingw32.cmake
               -DCMAKE_BUILD_TYPE=Release
               -DTINTFLUX_WERROR=${TINTFLUX_WERROR}
               -DTINTFLUX_API_TESTS=ON
    BUILD_ALWAYS ON
    INSTALL_COMMAND ${CMAKE_CPACK_COMMAND} -G ZIP)
  # The zip as a user unpacks it: the Wine test runs the programs from there.
  set(TINTFLUX_WINDOWS_ZIP ${TINTFLUX_WINDOWS_DIR}/tintflux-${PROJECT_VERSION}-win32.zip)
  set(TINTFLUX_WINDOWS_UNPACKED ${TINTFLUX_WINDOWS_DIR}/unpacked)
  ExternalProject_Add_Step(tintflux_windows unpack
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${TINTFLUX_WINDOWS_UNPACKED}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TINTFLUX_WINDOWS_UNPACKED}
    COMMAND ${CMAKE_COMMAND} -E chdir ${TINTFLUX_WINDOWS_UNPACKED}
            ${CMAKE_COMMAND} -E tar xf ${TINTFLUX_WINDOWS_ZIP}
    DEPENDEES install
    ALWAYS ON)
  set(unpacked ${TINTFLUX_WINDOWS_UNPACKED}/tintflux-${PROJECT_VERSION}-win32)

  add_test(NAME windows_zip
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/e2e/windows_zip_test.py
            --zip ${TINTFLUX_WINDOWS_ZIP})
  add_test(NAME windows_e2e
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/e2e/windows_e2e.py
            --exe ${unpacked}/tintflux.exe --render-exe ${unpacked}/tintflux-render.exe
            --viewer $<TARGET_FILE:tintflux> --render $<TARGET_FILE:tintflux-render>
            --screenshots ${TINTFLUX_TEST_OUTPUT}/windows_e2e)
  set_tests_properties(windows_e2e PROPERTIES TIMEOUT 600)

  # The screensaver as Windows runs it, from the zip.
  add_test(NAME screensaver_windows_e2e
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/e2e/screensaver_windows_e2e.py
            --scr ${unpacked}/tintflux.scr
            --preview-host ${TINTFLUX_WINDOWS_DIR}/screensaver_preview_host.exe
            --render $<TARGET_FILE:tintflux-render>
            --screenshots ${TINTFLUX_TEST_OUTPUT}/screenshots)
  set_tests_properties(screensaver_windows_e2e PROPERTIES TIMEOUT 600)

  # The API tests of our layer, cross-built, against the system's own gdi32 and user32.
  add_test(NAME platform_api_wine
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/e2e/api_tests_under_wine.py
            --exe ${TINTFLUX_WINDOWS_DIR}/tests/platform/api/platform_api_test.exe)
  set_tests_properties(platform_api_wine PROPERTIES TIMEOUT 600)
endif()
