# Writes OUTPUT, a C++ source that holds the texts of LEVELS and HINTS as raw string literals.
# Run by the build whenever either file changes.
set(delimiter "gt_table")
file(READ "${LEVELS}" levels)
file(READ "${HINTS}" hints)
foreach(name levels hints)
    string(FIND "${${name}}" ")${delimiter}\"" clash)
    if(NOT clash EQUAL -1)
        message(FATAL_ERROR "${name} text holds the literal's closing delimiter )${delimiter}\"")
    endif()
endforeach()
set(source "// Generated from content/levels.txt and content/hints.txt by content/embed_tables.cmake.
#include \"content/level_text.h\"

namespace gt::content {

std::string_view levelsText() {
    return R\"${delimiter}(${levels})${delimiter}\";
}

std::string_view hintsText() {
    return R\"${delimiter}(${hints})${delimiter}\";
}

}  // namespace gt::content
")
file(WRITE "${OUTPUT}" "${source}")
