# The Debian package made by scripts/pacote (cpack in a release build): what
# `cmake --install` puts under /usr, with the library dependencies computed
# by dpkg-shlibdeps from the programs themselves.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME proposta)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Seed a9349cc3 maintainers <maintainers@users.noreply.c-seed-a9349cc3.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "proposta de preços para licitações")
# One paragraph, in lines of the width dpkg shows.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Com o Proposta, o fornecedor abre o arquivo da licitação (*.ovl) entregue"
    "pelo órgão público, informa marca, modelo e preço unitário de cada item,"
    "cadastra a empresa e grava a proposta no mesmo arquivo, para devolvê-lo ao"
    "órgão; a proposta sai na impressora ou em PDF e outros formatos. Inclui o"
    "proposta-cli, que confere, grava, exporta e imprime pela linha de comando.")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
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
