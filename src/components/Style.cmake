# The proxy over the application's style that makes the extension buttons' icons
# late, and the icon engine that makes an icon when first needed.
target_sources(goalvanta_components PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/DeferredIconEngine.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DeferredIconEngine.h
    ${CMAKE_CURRENT_LIST_DIR}/DeferredIconStyle.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DeferredIconStyle.h
)
