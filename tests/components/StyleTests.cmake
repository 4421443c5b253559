# The proxy over the application's style, on the offscreen platform.
goalvanta_qt_test(deferred_icon_style_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/DeferredIconStyleTest.cpp LIBRARIES goalvanta_components)
