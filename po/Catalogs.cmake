# The catalogs compiled for the game to load (GNU gettext's msgfmt): for each
# language of po/LINGUAS, and for the two pseudo-locales the tests use (en_XA and
# ar_XB, made from the template by po/pseudo-locale.py and never installed),
#   <folder>/<language>/LC_MESSAGES/goalvanta.mo
# built by the target `target`. msgfmt --check refuses a catalog whose
# placeholders do not match its English texts.
find_program(GOALVANTA_MSGFMT msgfmt REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(GOALVANTA_PO_DIR ${CMAKE_CURRENT_LIST_DIR})
file(STRINGS ${GOALVANTA_PO_DIR}/LINGUAS GOALVANTA_LANGUAGES REGEX "^[^#]")
set(GOALVANTA_PSEUDO_LANGUAGES en_XA ar_XB)

function(goalvanta_catalogs target folder)
    set(outputs)
    foreach(language ${GOALVANTA_LANGUAGES} ${GOALVANTA_PSEUDO_LANGUAGES})
        set(mo ${folder}/${language}/LC_MESSAGES/goalvanta.mo)
        if(language IN_LIST GOALVANTA_PSEUDO_LANGUAGES)
            set(po ${CMAKE_CURRENT_BINARY_DIR}/${target}-${language}.po)
            add_custom_command(OUTPUT ${po}
                COMMAND Python3::Interpreter ${GOALVANTA_PO_DIR}/pseudo-locale.py
                        ${GOALVANTA_PO_DIR}/goalvanta.pot ${language} > ${po}
                DEPENDS ${GOALVANTA_PO_DIR}/pseudo-locale.py ${GOALVANTA_PO_DIR}/goalvanta.pot
                VERBATIM)
        else()
            set(po ${GOALVANTA_PO_DIR}/${language}.po)
        endif()
        add_custom_command(OUTPUT ${mo}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}/${language}/LC_MESSAGES
            COMMAND ${GOALVANTA_MSGFMT} --check -o ${mo} ${po}
            DEPENDS ${po} VERBATIM)
        list(APPEND outputs ${mo})
    endforeach()
    add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()
