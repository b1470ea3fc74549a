# The Windows packages, from the install rules: `cpack -G NSIS` makes the
# installer tempolix-VERSION-win64-setup.exe, `cpack -G ZIP` the portable
# tempolix-VERSION-win64.zip. Both hold one folder: the two programs, the Qt
# libraries and plugins that the window loads, the C++ runtime they are
# linked to, and the licence. Windows finds DLLs beside the program, and Qt
# its plugins in folders beside it, so the folder runs from wherever it is.
include_guard(GLOBAL)

install(TARGETS tempolix RUNTIME DESTINATION .)

# Qt's own libraries and the plugins the window needs: the Windows platform
# and the Windows style (from Qt 6.7 on, one plugin holds Windows 10's and
# Windows 11's styles). The window's icon is built in as XPM, which Qt Gui
# reads itself, so no image format plugin goes along.
set(tempolix_qt_libraries Qt6Core Qt6Gui Qt6Widgets)
if(Qt6_VERSION VERSION_GREATER_EQUAL 6.7)
    set(tempolix_qt_plugins platforms/qwindows styles/qmodernwindowsstyle)
else()
    set(tempolix_qt_plugins platforms/qwindows styles/qwindowsvistastyle)
endif()
# The package's test checks for the same plugins.
set_property(GLOBAL PROPERTY tempolix_windows_plugins ${tempolix_qt_plugins})
set(tempolix_windows_files)
foreach(library IN LISTS tempolix_qt_libraries)
    list(APPEND tempolix_windows_files ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}/${library}.dll)
endforeach()
install(FILES ${tempolix_windows_files} DESTINATION .)
foreach(plugin IN LISTS tempolix_qt_plugins)
    get_filename_component(folder ${plugin} DIRECTORY)
    set(file ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}/${plugin}.dll)
    install(FILES ${file} DESTINATION ${folder})
    list(APPEND tempolix_windows_files ${file})
endforeach()

# The compiler's run-time DLLs that Qt and the window program are linked to,
# from the compiler's own folders.
set(tempolix_runtime_files)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll libssp-0.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${found}" OR NOT EXISTS "${found}")
        message(FATAL_ERROR "The compiler does not know ${dll}, which the Windows packages need")
    endif()
    list(APPEND tempolix_runtime_files ${found})
endforeach()
install(FILES ${tempolix_runtime_files} DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)

# The copied DLLs are stripped like the programs in a stripped install
# (cpack strips: CPACK_STRIP_FILES).
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        file(GLOB_RECURSE dlls \"\${CMAKE_INSTALL_PREFIX}/*.dll\")
        foreach(dll IN LISTS dlls)
            execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded \"\${dll}\" COMMAND_ERROR_IS_FATAL ANY)
        endforeach()
    endif()")

set(CPACK_PACKAGE_NAME tempolix)
set(CPACK_PACKAGE_VENDOR "Tempolix")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "clock-time arithmetic to the millisecond")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://tempolix.org")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Tempolix)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR NSIS ZIP)
# The file names per generator: cmake/WindowsPackageNames.cmake.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/WindowsPackageNames.cmake)
set(CPACK_PACKAGE_FILE_NAME tempolix-${PROJECT_VERSION}-win64)

# The installer: 64-bit, in the 64-bit Program Files, its Start-menu entry
# the window program under the window's own name, with the program's icon.
set(CPACK_NSIS_PACKAGE_NAME Tempolix)
set(CPACK_NSIS_DISPLAY_NAME Tempolix)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_PACKAGE_EXECUTABLES tempolix "Tempolix au millième")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_INSTALLED_ICON_NAME tempolix.exe)
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/ui/icons/tempolix.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/ui/icons/tempolix.ico)
set(CPACK_NSIS_URL_INFO_ABOUT ${CPACK_PACKAGE_HOMEPAGE_URL})
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# `tempolix` in cmd.exe and PowerShell: the installer offers to put its
# folder on the PATH.
set(CPACK_NSIS_MODIFY_PATH ON)
# CPack's installer script is for a 32-bit installer, which a 64-bit-only
# system cannot run, and puts a bin\ under the installed folder on the PATH;
# ours is the same script made for 64-bit Windows, with the folder that holds
# the programs on the PATH. It is derived from the CMake in use, so that it
# follows its fixes.
set(tempolix_nsis_dir ${PROJECT_BINARY_DIR}/nsis)
file(READ ${CMAKE_ROOT}/Modules/Internal/CPack/NSIS.template.in tempolix_nsis_template)
string(REPLACE "; CPack install script designed for a nmake build"
               "; CPack install script designed for a nmake build\n  Target amd64-unicode"
               tempolix_nsis_template "${tempolix_nsis_template}")
string(REPLACE "Push $INSTDIR\\bin\n" "Push $INSTDIR\n" tempolix_nsis_template "${tempolix_nsis_template}")
if(NOT tempolix_nsis_template MATCHES "Target amd64-unicode" OR tempolix_nsis_template MATCHES "INSTDIR\\\\bin")
    message(FATAL_ERROR "CPack's NSIS template changed; the 64-bit target or the PATH folder could not be set")
endif()
file(WRITE ${tempolix_nsis_dir}/NSIS.template.in "${tempolix_nsis_template}")
# The page of PATH choices: the folder goes on the system PATH unless the
# user says otherwise (a silent install takes the page's defaults), since
# `tempolix` on the command line is half of what the program is for.
file(READ ${CMAKE_ROOT}/Modules/Internal/CPack/NSIS.InstallOptions.ini.in tempolix_nsis_options)
string(REGEX REPLACE "(\\[Field 1\\]\nType=label\nText=)[^\n]*"
       "\\1The tempolix command (cmd.exe, PowerShell) needs its folder on the system PATH."
       tempolix_nsis_options "${tempolix_nsis_options}")
string(REGEX REPLACE "(\\[Field 2\\][^[]*State=)1" "\\10" tempolix_nsis_options "${tempolix_nsis_options}")
string(REGEX REPLACE "(\\[Field 3\\][^[]*State=)0" "\\11" tempolix_nsis_options "${tempolix_nsis_options}")
if(NOT tempolix_nsis_options MATCHES "folder on the system PATH" OR NOT tempolix_nsis_options MATCHES "for all users\n[^[]*State=1")
    message(FATAL_ERROR "CPack's NSIS options page changed; the PATH default could not be set")
endif()
file(WRITE ${tempolix_nsis_dir}/NSIS.InstallOptions.ini.in "${tempolix_nsis_options}")
list(PREPEND CMAKE_MODULE_PATH ${tempolix_nsis_dir})
include(CPack)
