# The Debian package made by scripts/pacote (cpack in a release build): what
# `cmake --install` puts under /usr, with the library dependencies computed
# by dpkg-shlibdeps from the programs themselves.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME proposta)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The project's only address; a package built elsewhere names its own maker
# with -DPROPOSTA_MANTENEDOR="Nome <endereço>".
set(PROPOSTA_MANTENEDOR "Equipe Proposta <maintainers@users.noreply.c-seed-a9349cc3.example>"
    CACHE STRING "Mantenedor do pacote Debian: \"Nome <endereço>\"")
set(CPACK_PACKAGE_CONTACT "${PROPOSTA_MANTENEDOR}")
# Debian's synopsis must not start with the package's name.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "emissão de propostas de preços para licitações públicas")
# Paragraphs in lines of the width dpkg shows; CPack writes a blank line as
# the " ." that separates them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Com o Proposta, o fornecedor abre o arquivo da licitação (*.ovl) entregue"
    "pelo órgão público, informa marca, modelo e preço unitário de cada item,"
    "cadastra a empresa, o representante legal e o quadro societário e grava a"
    "proposta no mesmo arquivo, para devolvê-lo ao órgão. A proposta sai na"
    "impressora ou em PDF e outros formatos, e o PDF pode ser assinado com"
    "certificado A1 ou de token."
    ""
    "Os preços podem vir de uma planilha ou do histórico das propostas gravadas"
    "antes. Inclui o proposta-cli, que confere, grava, exporta, imprime e assina"
    "pela linha de comando.")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Debian has no "office" section; the desktop entry puts it under Office.
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the programs need that no library link shows: Qt's window-system
# plugins, the windows' and report's font (Liberation Sans, Arial's widths),
# the price history's SQLite driver (PostgreSQL's only for a team's server)
# and Qt's own dialogs in Portuguese.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation2, libqt6sql6-sqlite")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, shared-mime-info, desktop-file-utils, libqt6sql6-psql")

include(CPack)
