# Writes the version text into OUT, with the commit when SOURCE_DIR is a git checkout. Run at every build; the
# file is rewritten only when the text changes, so nothing relinks needlessly.
set(text "${VERSION}")
find_package(Git QUIET)
if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} describe --always --dirty --abbrev=10
        OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
    if(NOT failed AND commit)
        set(text "${VERSION} (git ${commit})")
    endif()
endif()
# Declared again here: this file lives in the build tree, away from src/Version.h.
file(CONFIGURE OUTPUT ${OUT} CONTENT "namespace krovnik {\nextern const char* const VersionText;\nconst char* const VersionText = \"${text}\";\n}\n")
