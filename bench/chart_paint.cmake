vrx_add_bench(chart_paint GUI LIBS Qt6::Gui)
# The same program with the library's code moved by 16, 32 and 48 bytes
# (a padding block linked in front of it), to show that the paint time does
# not hang on where the linker puts the drawing code.
if(TARGET bench_chart_paint)
  foreach(shift 16 32 48)
    add_executable(bench_chart_paint_shift${shift} chart_paint.cpp)
    target_compile_definitions(bench_chart_paint_shift${shift} PRIVATE VRX_BENCH_CODE_SHIFT=${shift})
    target_link_libraries(bench_chart_paint_shift${shift} PRIVATE vrx::gui benchmark::benchmark Qt6::Gui)
  endforeach()
endif()
