# The game's documents in the languages of po/LINGUAS, made from their catalogs at
# build time; the English ones are installed as they are, byte for byte.
#
#   goalvanta_desktop_files(<target> <folder> <file>...)
#       each file, a desktop entry (*.desktop.in) or an XML file xgettext has rules
#       for (AppStream metainfo, a shared-mime-info type), with every language's
#       texts beside the English ones (msgfmt --desktop / --xml, from the program's
#       catalogs po/<language>.po), as <folder>/<its name>
#   goalvanta_help_pages(<target> <folder>)
#       <folder>/goalvanta_help.<language>.html from po/help/<language>.po
#   goalvanta_man_pages(<target> <folder>)
#       <folder>/<language>/goalvanta.6 from po/man/<language>.po, and .6.gz beside it
#
# The help and manual pages are made for the two pseudo-locales too (en_XA, ar_XB:
# every text a look-alike, so that a test sees one the catalogs do not reach), which
# are never installed. Each function's target builds with ALL.
include(${CMAKE_CURRENT_LIST_DIR}/Catalogs.cmake)
find_program(GOALVANTA_PO4A po4a REQUIRED)
find_program(GZIP_EXECUTABLE gzip REQUIRED)
set(GOALVANTA_DOCUMENTS ${GOALVANTA_PO_DIR}/documents.py)
# A language added to po/LINGUAS is built without a new cmake run by hand.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${GOALVANTA_PO_DIR}/LINGUAS)

function(goalvanta_desktop_files target folder)
    set(catalogs)
    foreach(language ${GOALVANTA_LANGUAGES})
        list(APPEND catalogs ${GOALVANTA_PO_DIR}/${language}.po)
    endforeach()
    set(outputs)
    foreach(file ${ARGN})
        get_filename_component(name ${file} NAME)
        if(name MATCHES "\\.desktop\\.in$")
            set(mode --desktop)
        else()
            set(mode --xml)
        endif()
        add_custom_command(OUTPUT ${folder}/${name}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
            COMMAND ${GOALVANTA_MSGFMT} ${mode} -d ${GOALVANTA_PO_DIR} --template ${file}
                    -o ${folder}/${name}
            DEPENDS ${file} ${catalogs} ${GOALVANTA_PO_DIR}/LINGUAS VERBATIM)
        list(APPEND outputs ${folder}/${name})
    endforeach()
    add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()

# <output> is <master> in <language>, made by po/documents.py with the catalog of
# <kind> (help or man) for the language, or for a pseudo-locale with its template.
function(goalvanta_translated_document format kind master language output)
    if(language IN_LIST GOALVANTA_PSEUDO_LANGUAGES)
        set(catalog ${GOALVANTA_PO_DIR}/${kind}/goalvanta-${kind}.pot)
    else()
        set(catalog ${GOALVANTA_PO_DIR}/${kind}/${language}.po)
    endif()
    get_filename_component(folder ${output} DIRECTORY)
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
        COMMAND Python3::Interpreter ${GOALVANTA_DOCUMENTS} translate ${format} ${master}
                ${catalog} ${language} ${output}
        DEPENDS ${master} ${catalog} ${GOALVANTA_DOCUMENTS} ${GOALVANTA_PO_DIR}/pseudo-locale.py
        VERBATIM)
endfunction()

function(goalvanta_help_pages target folder)
    set(outputs)
    foreach(language ${GOALVANTA_LANGUAGES} ${GOALVANTA_PSEUDO_LANGUAGES})
        set(page ${folder}/goalvanta_help.${language}.html)
        goalvanta_translated_document(xhtml help ${PROJECT_SOURCE_DIR}/data/goalvanta_help.html
                                      ${language} ${page})
        list(APPEND outputs ${page})
    endforeach()
    add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()

function(goalvanta_man_pages target folder)
    set(outputs)
    foreach(language ${GOALVANTA_LANGUAGES} ${GOALVANTA_PSEUDO_LANGUAGES})
        set(page ${folder}/${language}/goalvanta.6)
        goalvanta_translated_document(man man ${PROJECT_SOURCE_DIR}/data/goalvanta.6
                                      ${language} ${page})
        # gzip -9n, as Debian wants manual pages: the same text gives the same bytes.
        add_custom_command(OUTPUT ${page}.gz
            COMMAND ${GZIP_EXECUTABLE} -9nkf ${page}
            DEPENDS ${page} VERBATIM)
        list(APPEND outputs ${page}.gz)
    endforeach()
    add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()
