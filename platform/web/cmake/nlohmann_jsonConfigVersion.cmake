# Debian's nlohmann-json3-dev is 3.x; the browser build reads the same headers.
set(PACKAGE_VERSION 3.11)
if(PACKAGE_FIND_VERSION_MAJOR EQUAL 3)
    set(PACKAGE_VERSION_COMPATIBLE TRUE)
endif()
