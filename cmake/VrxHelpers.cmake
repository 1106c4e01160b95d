# Shared build helpers. Sources are collected per folder so that adding a
# file to a folder needs no edit of a shared list.

# vrx_glob_sources(<out-var> <dir>...) — the .cpp files directly in each dir.
function(vrx_glob_sources out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  list(SORT files)
  set(${out} ${files} PARENT_SCOPE)
endfunction()

function(vrx_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()
