/*
 * Tests the recent-files list. The list keeps the newest file first and holds at most kMaximo
 * entries. A file gets one entry however its path is spelled, and an entry is dropped once its
 * file is gone from disk. The list is read back from QSettings under kChave, even when the stored
 * value was written by hand. BidFiles supplies real files, because the list compares canonical
 * paths and checks whether files exist.
 */
#include "TArquivosRecentes.h"
#include "support/BidFiles.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

// The settings key the list lives under; the last test writes this key directly to feed the list
// values it did not store itself.
const QString kChave = QStringLiteral("arquivos/recentes");

class TArquivosRecentesTest : public testing::Test {
protected:
    // Writes a small file named p<n>.ovl and returns its path, so that each entry names a file
    // that exists.
    QString Arquivo(int n) const { return files.WriteBytes(QStringLiteral("p%1.ovl").arg(n), "#HEADER\r\n"); }

    BidFiles files;
    TArquivosRecentes recentes;
};

TEST_F(TArquivosRecentesTest, TheLastEightNewestFirstEachOnce)
{
    EXPECT_TRUE(recentes.Lista().isEmpty());
    QStringList abertos;
    // After this loop abertos is newest first (p10 … p1); walking it backwards adds p1 first and
    // p10 last.
    for (int n = 1; n <= 10; ++n)
        abertos.prepend(Arquivo(n));
    for (auto arquivo = abertos.crbegin(); arquivo != abertos.crend(); ++arquivo)
        recentes.Acrescentar(*arquivo);
    // A fresh instance reads the same list, which shows Acrescentar persists the list to the
    // settings.
    EXPECT_EQ(TArquivosRecentes().Lista(), abertos.first(TArquivosRecentes::kMaximo));

    // Opened again, a file moves to the top; the others keep their order.
    recentes.Acrescentar(abertos[5]);
    // Expected result: the top kMaximo entries, with abertos[5] taken from its place and put
    // first.
    QStringList esperada = abertos.first(TArquivosRecentes::kMaximo);
    esperada.removeAll(abertos[5]);
    esperada.prepend(abertos[5]);
    EXPECT_EQ(recentes.Lista(), esperada);
}

TEST_F(TArquivosRecentesTest, OneFileByAnotherPathIsOneEntry)
{
    const QString arquivo = Arquivo(1);
    const QString outro = Arquivo(2);
    ASSERT_TRUE(QDir(files.Folder()).mkdir(QStringLiteral("sub")));
    // ASSERT stops the test if the link cannot be created.
    ASSERT_TRUE(QFile::link(arquivo, files.Path(QStringLiteral("atalho.ovl"))));
    const struct {
        const char* name;
        QString caminho;
    } cases[] = {
        {"por um link", files.Path(QStringLiteral("atalho.ovl"))},
        {"com ..", files.Path(QStringLiteral("sub/../p1.ovl"))},
        {"com ./ e barras repetidas", files.Folder() + QStringLiteral("/.//p1.ovl")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recentes.Limpar();
        recentes.Acrescentar(arquivo);
        recentes.Acrescentar(outro);
        recentes.Acrescentar(c.caminho);
        const QStringList lista = recentes.Lista();
        // The third spelling must replace p1's entry and move it to the top, not add a third
        // entry; the entry is compared canonically because the spelling it keeps may be the last
        // one given.
        ASSERT_EQ(lista.size(), 2);
        EXPECT_EQ(QFileInfo(lista[0]).canonicalFilePath(), QFileInfo(arquivo).canonicalFilePath());
        EXPECT_EQ(lista[1], outro);
    }
}

TEST_F(TArquivosRecentesTest, AFileGoneLeavesTheListAndOneStillThereStays)
{
    const QString fica = Arquivo(1);
    const QString sai = Arquivo(2);
    recentes.Acrescentar(fica);
    recentes.Acrescentar(sai);
    // While the file exists, DescartarSeSumiu returns false and leaves the list as it was.
    EXPECT_FALSE(recentes.DescartarSeSumiu(sai));
    EXPECT_EQ(recentes.Lista(), (QStringList{sai, fica}));
    ASSERT_TRUE(QFile::remove(sai));
    EXPECT_TRUE(recentes.DescartarSeSumiu(sai));
    EXPECT_EQ(recentes.Lista(), QStringList{fica});

    recentes.Limpar();
    EXPECT_TRUE(recentes.Lista().isEmpty());
}

TEST_F(TArquivosRecentesTest, SettingsWrittenByHandGiveAListThatHolds)
{
    const QString arquivo = Arquivo(1);
    QStringList muitos;
    for (int n = 1; n <= 12; ++n)
        muitos << files.Path(QStringLiteral("sumido%1.ovl").arg(n));
    // A lone string becomes a one-item list, and a number gives an empty list. Empty, blank and
    // repeated entries are dropped. Twelve paths of files that do not exist are cut to kMaximo
    // rather than filtered out, so reading the list does not check whether files exist.
    const struct {
        const char* name;
        QVariant valor;
        QStringList lista;
    } cases[] = {
        {"um texto so", arquivo, QStringList{arquivo}},
        {"um numero", 42, QStringList()},
        {"vazios e repetidos", QStringList{QString(), arquivo, QStringLiteral("  "), arquivo}, QStringList{arquivo}},
        {"mais que o maximo", muitos, muitos.first(TArquivosRecentes::kMaximo)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Writes through a default QSettings, the same store the list reads, as the expectations
        // require.
        QSettings().setValue(kChave, c.valor);
        EXPECT_EQ(recentes.Lista(), c.lista);
    }
}

} // namespace
