# The proxy over the application's style that makes the extension buttons' icons late.
target_sources(goalvanta_components PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/DeferredIconStyle.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DeferredIconStyle.h
)
