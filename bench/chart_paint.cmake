vrx_add_bench(chart_paint GUI LIBS Qt6::Gui)
