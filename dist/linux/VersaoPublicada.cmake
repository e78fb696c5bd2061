# The latest release is written by hand in two places, the package changelog
# and the AppStream entry's <releases>, each with its date. Both must name the
# project's version, on the same day: a new version in project() stops the
# configure step until it has its changelog entry and its AppStream release.
function(proposta_conferir_versao_publicada)
    set(pasta ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                 ${pasta}/changelog ${pasta}/proposta.metainfo.xml)

    # changelog: "proposta (VERSÃO) ..." on top, then its trailer line
    # " -- Nome <endereço>  Sun, 13 Dec 2026 20:45:00 +0000".
    file(STRINGS ${pasta}/changelog cabecalho LIMIT_COUNT 1)
    string(REGEX MATCH "^proposta \\(([^)]+)\\)" _ "${cabecalho}")
    set(versao_changelog "${CMAKE_MATCH_1}")
    file(STRINGS ${pasta}/changelog rodape REGEX "^ -- " LIMIT_COUNT 1)
    string(REGEX MATCH ", ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) " _ "${rodape}")
    set(meses Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(FIND meses "${CMAKE_MATCH_2}" mes)
    math(EXPR mes "${mes} + 1")
    math(EXPR dia "${CMAKE_MATCH_1}")
    set(data_changelog "${CMAKE_MATCH_3}")
    foreach(parte IN ITEMS mes dia)
        if(${parte} LESS 10)
            set(${parte} "0${${parte}}")
        endif()
        string(APPEND data_changelog "-${${parte}}")
    endforeach()

    # AppStream: the first <release>, the newest.
    file(READ ${pasta}/proposta.metainfo.xml metainfo)
    string(REGEX MATCH "<release version=\"([^\"]+)\" date=\"([^\"]+)\"" _ "${metainfo}")
    set(versao_metainfo "${CMAKE_MATCH_1}")
    set(data_metainfo "${CMAKE_MATCH_2}")

    if(NOT versao_changelog STREQUAL PROJECT_VERSION OR NOT versao_metainfo STREQUAL PROJECT_VERSION)
        message(FATAL_ERROR "A versão ${PROJECT_VERSION} precisa da sua entrada em dist/linux/changelog "
                            "(lá está ${versao_changelog}) e em <releases> de dist/linux/proposta.metainfo.xml "
                            "(lá está ${versao_metainfo}).")
    endif()
    if(NOT data_changelog STREQUAL data_metainfo)
        message(FATAL_ERROR "A versão ${PROJECT_VERSION} tem datas diferentes em dist/linux/changelog "
                            "(${data_changelog}) e em dist/linux/proposta.metainfo.xml (${data_metainfo}).")
    endif()
endfunction()
