# Compression of lot files: zlib's gzip functions and minizip.
find_package(PkgConfig REQUIRED)
pkg_check_modules(ORVOSV_MINIZIP REQUIRED IMPORTED_TARGET minizip)
find_package(ZLIB REQUIRED)
list(APPEND ORVOSV32_LIBS PkgConfig::ORVOSV_MINIZIP ZLIB::ZLIB)
