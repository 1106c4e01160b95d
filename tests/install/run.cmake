# Installs the built package into a scratch prefix and consumes it the ways
# a user would: find_package(vrx COMPONENTS core) with Qt made unfindable,
# find_package(vrx COMPONENTS gui), and pkg-config. Shared builds also have
# their SONAME and exported symbols checked.
# Arguments: SOURCE_DIR BUILD_DIR WORK_DIR GENERATOR WITH_GUI SHARED LIBDIR CXX
#            [CONSUMER_FLAGS] [HIDDEN_SYMBOLS]
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

run("install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
set(libdir ${prefix}/${LIBDIR})

# Leak checks belong to the library's own tests, not to these small programs.
set(run_env ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0)

function(consume component)
  set(dir ${WORK_DIR}/${component})
  run("configuring the ${component} consumer" ${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/install/project
      -B ${dir} -G ${GENERATOR} -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH=${prefix}
      -DVRX_COMPONENT=${component} "-DCMAKE_CXX_FLAGS=${CONSUMER_FLAGS}" ${ARGN})
  run("building the ${component} consumer" ${CMAKE_COMMAND} --build ${dir})
  run("the ${component} consumer" ${run_env} ${dir}/consumer)
  message(STATUS "${component}: ${out}")
endfunction()

# Core alone must not look for Qt at all.
consume(core -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON)
if(WITH_GUI)
  consume(gui)
endif()

# Asking for what is not there fails at configure time, naming the reason.
function(expect_refusal component expected)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/install/project
                          -B ${WORK_DIR}/refuse-${component} -G ${GENERATOR}
                          -DCMAKE_PREFIX_PATH=${prefix} -DVRX_COMPONENT=${component} ${ARGN}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(rc EQUAL 0)
    message(FATAL_ERROR "find_package(vrx COMPONENTS ${component}) succeeded but should not")
  endif()
  string(FIND "${out}${err}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the refusal of ${component} does not say \"${expected}\":\n${err}")
  endif()
endfunction()
expect_refusal(nosuch "unknown component \"nosuch\"")
if(WITH_GUI)
  expect_refusal(gui "needs Qt 6" -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON)
else()
  expect_refusal(gui "built with VRX_BUILD_GUI=OFF")
endif()

# pkg-config: compile and link by hand, as a Makefile user would.
find_program(PKG_CONFIG pkg-config REQUIRED)
set(ENV{PKG_CONFIG_PATH} ${libdir}/pkgconfig)
set(pc_modules vrx-core)
set(pc_defs "")
if(WITH_GUI)
  set(pc_modules vrx-gui)
  set(pc_defs -DVRX_CONSUMER_GUI=1)
endif()
set(pc_static "")
if(NOT SHARED)
  set(pc_static --static)
endif()
run("pkg-config" ${PKG_CONFIG} ${pc_static} --cflags --libs ${pc_modules})
separate_arguments(pc_flags UNIX_COMMAND "${out}")
separate_arguments(consumer_flags UNIX_COMMAND "${CONSUMER_FLAGS}")
run("compiling with pkg-config" ${CXX} -std=c++20 ${consumer_flags} ${pc_defs}
    ${SOURCE_DIR}/tests/install/project/main.cpp -o ${WORK_DIR}/pc_consumer ${pc_flags}
    -Wl,-rpath,${libdir})
run("the pkg-config consumer" ${run_env} ${WORK_DIR}/pc_consumer)
message(STATUS "pkg-config: ${out}")

if(SHARED)
  # The SONAME carries the version, and only the public API is exported.
  find_program(READELF readelf REQUIRED)
  file(GLOB core_so ${libdir}/libvrx_core.so.*.*.*)
  run("readelf" ${READELF} -d ${core_so})
  if(NOT out MATCHES "SONAME\\)[^\n]*libvrx_core\\.so\\.[0-9]+(\\.[0-9]+)?\\]")
    message(FATAL_ERROR "libvrx_core has no versioned SONAME:\n${out}")
  endif()
  run("readelf" ${READELF} --dyn-syms -W ${core_so})
  foreach(sym VersionString EVRXMatrixError)
    if(NOT out MATCHES "${sym}")
      message(FATAL_ERROR "libvrx_core does not export ${sym}")
    endif()
  endforeach()
  set(dynamic "${out}")
  run("readelf" ${READELF} --syms -W ${core_so})
  foreach(sym ${HIDDEN_SYMBOLS})
    # Present in the library, absent from its exports.
    if(NOT out MATCHES "${sym}")
      message(FATAL_ERROR "libvrx_core has no ${sym} at all; name another internal symbol")
    endif()
    if(dynamic MATCHES "${sym}")
      message(FATAL_ERROR "libvrx_core exports the internal ${sym}")
    endif()
  endforeach()
  message(STATUS "shared: versioned SONAME, internals hidden")
endif()
