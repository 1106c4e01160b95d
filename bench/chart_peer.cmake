# QCustomPlot is the comparison library (libqcustomplot-dev, installed by scripts/bench.sh).
if(TARGET QCustomPlotQt6::QCustomPlotQt6)
  vrx_add_bench(chart_peer GUI LIBS Qt6::Widgets QCustomPlotQt6::QCustomPlotQt6)
endif()
