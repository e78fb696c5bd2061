#pragma once

#include "TPagina.h"
#include "report/PaginasTestSupport.h"

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

// Exports the pages as the program does: start, each page, finish. What
// follows the pages goes to the exporter's constructor.
template <class Exportador, class... Argumentos>
void Exportar(const QString& arquivo, const TFolha& folha, const std::vector<TPagina>& paginas,
              Argumentos&&... argumentos)
{
    Exportador exportador(arquivo, std::forward<Argumentos>(argumentos)...);
    exportador.Iniciar(folha);
    for (const TPagina& pagina : paginas)
        exportador.AdicionarPagina(pagina);
    exportador.Concluir();
}

inline bool TemPrograma(const QString& programa)
{
    return !QStandardPaths::findExecutable(programa).isEmpty();
}

// What a reader tool prints.
inline QByteArray Executar(const QString& programa, const QStringList& argumentos)
{
    QProcess processo;
    processo.start(programa, argumentos);
    EXPECT_TRUE(processo.waitForFinished(30000)) << programa.toStdString();
    EXPECT_EQ(processo.exitCode(), 0) << processo.readAllStandardError().toStdString();
    return processo.readAllStandardOutput();
}
