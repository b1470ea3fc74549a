# Read by cpack for each generator (CPACK_PROJECT_CONFIG_FILE): the
# installer says what it is in its name.
if(CPACK_GENERATOR STREQUAL "NSIS")
    set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_FILE_NAME}-setup")
endif()
