/*
 * Runs the proposta-cli subcommands as child processes: historico importar, listar and sugerir,
 * and gravar. Each run uses a price history and settings inside the test's temporary folder, and
 * the test checks exit codes, stdout, stderr and what the store then holds. HistoricoCli routes
 * every run through one environment. Ofertas reopens the store directly to inspect it. Datado
 * gives bid files fixed modification times, so recency is predictable. SugerirCli builds on it by
 * importing three priced proposals before each test and leaving an unpriced fourth file in nova.
 */
#include "app/ProcessoCli.h"
#include "proposal/PropostaTestSupport.h"

#include "THistoricoPrecos.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// proposta-cli with a price history (and settings) of the test's own.
class HistoricoCli : public testing::Test {
protected:
    // Builds the environment that every Executar call shares: a copy of the system's with two
    // variables redirected into the test folder.
    HistoricoCli()
    {
        // The history file's folder has to exist before the first run, since every path below
        // points into it.
        QDir(arquivos.Folder()).mkpath(QStringLiteral("historico"));
        // PROPOSTA_HISTORICO points the child at this test's store file. XDG_CONFIG_HOME points
        // its settings lookup at config/ in the test folder, which GravarRecordsUnlessTurnedOff
        // later fills with a Proposta.conf.
        ambiente.insert(QStringLiteral("PROPOSTA_HISTORICO"), historico);
        ambiente.insert(QStringLiteral("XDG_CONFIG_HOME"), arquivos.Path(QStringLiteral("config")));
    }
    // noFilho is passed through to Cli unchanged. The read-only history case passes one that
    // switches the child's user ids.
    CliRun Executar(const QStringList& argumentos, const std::function<void()>& noFilho = {})
    {
        return Cli(argumentos, noFilho, ambiente);
    }
    // (lot, item, price) of every offer, newest first.
    std::vector<std::tuple<int, int, double>> Ofertas()
    {
        // Opens the same file the children write, as a SQLite address: the false is the address's
        // postgres flag.
        THistoricoPrecos loja({historico, false});
        EXPECT_TRUE(loja.Abrir()) << loja.Erro().toStdString();
        std::vector<std::tuple<int, int, double>> ofertas;
        // An empty filter and a limit of 100, well above the twelve offers the largest test here
        // expects.
        for (const TOfertaHistorico& oferta : loja.Listar({}, 100))
            ofertas.emplace_back(oferta.lote, oferta.item, oferta.preco);
        return ofertas;
    }
    // A bid file dated `segundos` after a fixed moment.
    QString Datado(const QString& nome, const QStringList& linhas, int segundos)
    {
        // Writes the lines first, then reopens the file, because setFileTime works on an open
        // file.
        const QString caminho = arquivos.Write(nome, linhas);
        QFile arquivo(caminho);
        EXPECT_TRUE(arquivo.open(QIODevice::ReadWrite));
        // The time is a fixed UTC moment plus segundos, so files written 3600 apart compare in a
        // known order regardless of when the test runs.
        EXPECT_TRUE(arquivo.setFileTime(QDateTime(QDate(2024, 3, 1), QTime(12, 0), Qt::UTC).addSecs(segundos),
                                        QFileDevice::FileModificationTime));
        return caminho;
    }

    BidFiles arquivos;
    // Declared after arquivos because its initializer calls arquivos.Path.
    QString historico = arquivos.Path(QStringLiteral("historico/historico.sqlite"));
    // Starts from the parent's environment so the child keeps PATH and the rest; only the
    // constructor's two variables differ.
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
};

using Ofertas_ = std::vector<std::tuple<int, int, double>>;

TEST_F(HistoricoCli, ImportarWalksAFolderAndListsWhatItSkipped)
{
    // A nested folder checks that importing descends into subfolders and accepts an upper-case
    // .OVL extension.
    QDir(arquivos.Folder()).mkpath(QStringLiteral("propostas/antigas"));
    QStringList outra = LinhasExemplo();
    // A different bid number in column 3 of the header line, so this file is a separate proposal
    // and not a duplicate of boa.
    outra[1] = WithColumn(outra[1], 3, QStringLiteral("000046"));
    const QString boa = arquivos.Write(QStringLiteral("propostas/boa.ovl"), LinhasExemplo());
    const QString antiga = arquivos.Write(QStringLiteral("propostas/antigas/OUTRA.OVL"), outra);
    const QByteArray inteira = BidFiles::Read(boa);
    // A copy cut just before the line starting 002|MATERIAL HOSPITALAR, so the file ends
    // mid-proposal and import must skip it.
    const QString cortada = arquivos.WriteBytes(QStringLiteral("propostas/cortada.ovl"),
                                                inteira.left(inteira.indexOf("002|MATERIAL HOSPITALAR")));
    // An .ovl holding only a note, which import must also report as skipped.
    const QString notas = arquivos.WriteBytes(QStringLiteral("propostas/notas.ovl"), "Preços de 2023\r\n");
    // A .txt file is not reported at all: the two skipped lines below are both .ovl files.
    arquivos.WriteBytes(QStringLiteral("propostas/leia-me.txt"), "não é uma proposta");
    // Snapshot used to prove that import leaves a skipped file unmodified.
    const QByteArray antes = BidFiles::Read(cortada);

    const CliRun run = Executar({QStringLiteral("historico"), QStringLiteral("importar"),
                                 arquivos.Path(QStringLiteral("propostas"))});
    // Exit 1 because two files were skipped, even though the two good ones were still recorded.
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    // Recorded files go to stdout; antigas/OUTRA.OVL is expected before boa.ovl.
    EXPECT_EQ(run.out, QStringLiteral("Registrado: %1\nRegistrado: %2\n").arg(antiga, boa));
    const QStringList ignorados = run.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(ignorados.size(), 2) << run.err.toStdString();
    // Skipped files go to stderr, each followed by its reason in parentheses.
    EXPECT_TRUE(ignorados[0].startsWith(QStringLiteral("Ignorado: %1 (").arg(cortada))) << ignorados[0].toStdString();
    EXPECT_TRUE(ignorados[1].startsWith(QStringLiteral("Ignorado: %1 (").arg(notas))) << ignorados[1].toStdString();
    // Two priced offers from each recorded file: 2 + 2 = 4.
    EXPECT_EQ(Ofertas().size(), 4u);
    EXPECT_EQ(BidFiles::Read(cortada), antes) << "only read";

    // Importing boa again on its own exits 0 and leaves the count at 4.
    const CliRun tudoBem = Executar({QStringLiteral("historico"), QStringLiteral("importar"), boa});
    EXPECT_EQ(tudoBem.exitCode, 0) << tudoBem.err.toStdString();
    EXPECT_EQ(Ofertas().size(), 4u) << "the same file again changes nothing";
}

TEST_F(HistoricoCli, TheNewestFileWinsInEitherOrder)
{
    const QString antiga = Datado(QStringLiteral("antiga.ovl"), LinhasExemplo(), 0);
    QStringList linhas = LinhasExemplo();
    // The line after #BODY is the first item, the pen; column 9 holds its unit price.
    QString& caneta = linhas[linhas.indexOf(QStringLiteral("#BODY")) + 1];
    caneta = WithColumn(caneta, 9, QStringLiteral("0,79"));
    // nova is stamped an hour after antiga and prices the pen at 0,79.
    const QString nova = Datado(QStringLiteral("nova.ovl"), linhas, 3600);
    // Both argument orders must give the same result, so the winner is chosen by file time, not by
    // the order of import.
    for (const QStringList& ordem : {QStringList{antiga, nova}, QStringList{nova, antiga}}) {
        // Each order starts from an empty store.
        QFile::remove(historico);
        const CliRun run = Executar(QStringList{QStringLiteral("historico"), QStringLiteral("importar")} + ordem);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        // Both files are the same proposal; only nova's pen price 0.79 remains, in either order.
        EXPECT_EQ(Ofertas(), (Ofertas_{{1, 1, 0.79}, {2, 1, 18.90}})) << ordem.join(u' ').toStdString();
    }
}

TEST_F(HistoricoCli, GravarRecordsUnlessTurnedOff)
{
    const QString arquivo = arquivos.Write(QStringLiteral("completo.ovl"), LinhasCompletas());
    // By default gravar records the saved proposal in the history and says nothing about the
    // history on stderr.
    const CliRun gravou = Executar({QStringLiteral("gravar"), arquivo});
    EXPECT_EQ(gravou.exitCode, 0) << gravou.err.toStdString();
    EXPECT_FALSE(gravou.err.contains(QStringLiteral("histórico"))) << gravou.err.toStdString();
    EXPECT_EQ(Ofertas(), (Ofertas_{{1, 1, 0.85}, {2, 1, 18.90}}));

    QDir(arquivos.Folder()).mkpath(QStringLiteral("config/Proposta Software"));
    // registrar=false under [historico] in the settings file turns recording off for the next run.
    arquivos.WriteBytes(QStringLiteral("config/Proposta Software/Proposta.conf"), "[historico]\nregistrar=false\n");
    QStringList linhas = LinhasCompletas();
    QString& caneta = linhas[linhas.indexOf(QStringLiteral("#BODY")) + 1];
    caneta = WithColumn(caneta, 9, QStringLiteral("0,79"));
    // The same file name with the pen repriced to 0.79. Since the history still shows 0.85 below,
    // nothing was recorded.
    const CliRun desligado = Executar({QStringLiteral("gravar"), arquivos.Write(QStringLiteral("completo.ovl"), linhas)});
    EXPECT_EQ(desligado.exitCode, 0) << desligado.err.toStdString();
    EXPECT_EQ(Ofertas(), (Ofertas_{{1, 1, 0.85}, {2, 1, 18.90}}));
}

// The save stands; the history's failure is a note.
TEST_F(HistoricoCli, AHistoryThatCannotBeWrittenLeavesTheSaveDoneWithANote)
{
    // Replaces the history file with plain text, so the store finds a file that is not its
    // database.
    const auto texto = [this] { arquivos.WriteBytes(QStringLiteral("historico/historico.sqlite"), "anotações"); };
    // Root writes any file: then the program runs as "nobody", for whom the
    // history and its folder are read-only, and the bid file's folder open.
    const bool root = geteuid() == 0;
    const QByteArray pastaDoHistorico = QFile::encodeName(arquivos.Path(QStringLiteral("historico")));
    const auto somenteLeitura = [&] {
        // Running listar first must leave the store file in place, or the chmod below fails. Then
        // the file and its folder become read-only.
        EXPECT_EQ(Executar({QStringLiteral("historico"), QStringLiteral("listar")}).exitCode, 0);
        ASSERT_EQ(chmod(QFile::encodeName(historico).constData(), 0444), 0);
        ASSERT_EQ(chmod(pastaDoHistorico.constData(), 0555), 0);
    };
    // Runs in the child before the program starts. It drops supplementary groups, then the group,
    // then the user, in that order because a process that is no longer root may not change the
    // others. Exit 99 marks a failed switch.
    const std::function<void()> comoNobody = [] {
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
            _exit(99);
    };
    // Each case has a label, a way to spoil the history, the cause expected to end stderr, and an
    // optional hook for the child.
    const struct {
        const char* caso;
        std::function<void()> estragar;
        const char* causa;
        std::function<void()> noFilho;
    } casos[] = {
        {"not a history", texto, "não é um histórico de preços deste programa.", {}},
        {"read-only", somenteLeitura, "não pode ser alterado (somente leitura).", root ? comoNobody : nullptr},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        // Restores write access to the history folder first, so the remove below works even after
        // a read-only case.
        ASSERT_EQ(chmod(pastaDoHistorico.constData(), 0700), 0);
        QFile::remove(historico);
        QFile::remove(arquivos.Path(QStringLiteral("completo.ovl")));
        caso.estragar();
        // The bid folder and file are opened to everyone so the child can write the saved proposal
        // even when it runs as nobody.
        ASSERT_EQ(chmod(QFile::encodeName(arquivos.Folder()).constData(), 0777), 0);
        const QString gravado = arquivos.Write(QStringLiteral("completo.ovl"), LinhasCompletas());
        ASSERT_EQ(chmod(QFile::encodeName(gravado).constData(), 0666), 0);
        const CliRun run = Executar({QStringLiteral("gravar"), gravado}, caso.noFilho);
        // Permissions are restored before the checks, so a failing expectation does not leave
        // folders open or locked for the next case.
        ASSERT_EQ(chmod(QFile::encodeName(arquivos.Folder()).constData(), 0700), 0);
        ASSERT_EQ(chmod(pastaDoHistorico.constData(), 0700), 0);
        // Exit 0: the save succeeded even though the history could not be updated.
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("Informação: Proposta gravada em ")));
        // The specific cause ends stderr, after the general note checked on the next line.
        EXPECT_TRUE(run.err.trimmed().endsWith(QString::fromUtf8(caso.causa))) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("\nO histórico de preços não pôde ser atualizado: ")));
    }
}

TEST_F(HistoricoCli, ListarPrintsOneLinePerOfferNewestFirst)
{
    // Imports one file stamped at the fixed moment, so its offers carry that time.
    ASSERT_EQ(Executar({QStringLiteral("historico"), QStringLiteral("importar"),
                        Datado(QStringLiteral("a.ovl"), LinhasExemplo(), 0)})
                  .exitCode,
              0);
    const CliRun luva = Executar({QStringLiteral("historico"), QStringLiteral("listar"), QStringLiteral("Luva")});
    EXPECT_EQ(luva.exitCode, 0) << luva.err.toStdString();
    // listar prints times in local time, so the expected string converts the fixed moment the same
    // way and does not depend on the machine's time zone.
    const QString quando =
        QDateTime(QDate(2024, 3, 1), QTime(12, 0), Qt::UTC).toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    // The Luva filter leaves only lot 2 item 1. Fields are separated by two spaces, and the price
    // uses a decimal comma.
    EXPECT_EQ(luva.out, quando + QStringLiteral("  PREFEITURA MUNICIPAL DE EXEMPLO  45/2019  lote 2 item 1  "
                                                "LUVA DE PROCEDIMENTO  CX  Marca B  Modelo 2  18,90\n"));
    const CliRun um = Executar({QStringLiteral("historico"), QStringLiteral("listar"), QStringLiteral("--limite"),
                                QStringLiteral("1")});
    // --limite 1 caps the output at one line.
    EXPECT_EQ(um.out.count(QLatin1Char('\n')), 1);
    // A non-numeric limit is a usage error, exit 2.
    EXPECT_EQ(Executar({QStringLiteral("historico"), QStringLiteral("listar"), QStringLiteral("--limite"),
                        QStringLiteral("zero")})
                  .exitCode,
              2);
}

// The example bid with one item's brand and price (lines counted from the
// first item).
QStringList ComOferta(QStringList linhas, int linhaDoItem, const char* marca, const char* preco)
{
    // linhaDoItem is counted from #BODY, so 1 is the pen and 2 the pencil; column 8 takes the
    // brand and column 9 the price.
    QString& item = linhas[linhas.indexOf(QStringLiteral("#BODY")) + linhaDoItem];
    item = WithColumn(WithColumn(item, 8, QString::fromUtf8(marca)), 9, QString::fromUtf8(preco));
    return linhas;
}

QStringList DaLicitacao(QStringList linhas, const char* numero)
{
    // Index 1 is the header line, and its column 3 the bid number; different numbers make separate
    // proposals in the history.
    linhas[1] = WithColumn(linhas[1], 3, QString::fromLatin1(numero));
    return linhas;
}

// Three proposals saved for the pencil and the pen; a fourth bid file for
// them without prices.
class SugerirCli : public HistoricoCli {
protected:
    void SetUp() override
    {
        // The pencil is priced 0,40, 0,42 and 0,44 under bids 41, 42 and 43.
        const QStringList propostas[] = {
            DaLicitacao(ComOferta(LinhasExemplo(), 2, "Faber", "0,40"), "000041"),
            DaLicitacao(ComOferta(LinhasExemplo(), 2, "Bic", "0,42"), "000042"),
            DaLicitacao(ComOferta(LinhasExemplo(), 2, "Staedtler", "0,44"), "000043"),
        };
        QStringList importar{QStringLiteral("historico"), QStringLiteral("importar")};
        for (int i = 0; i < 3; ++i)
            importar << Datado(QStringLiteral("proposta%1.ovl").arg(i), propostas[i], i * 60);
        const CliRun run = Executar(importar);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        // nova is the complete example under bid 44, with both lot-1 items' brand cleared and
        // price set to 0,00.
        nova = arquivos.Write(QStringLiteral("nova.ovl"),
                              DaLicitacao(ComOferta(ComOferta(LinhasCompletas(), 1, "", "0,00"), 2, "", "0,00"),
                                          "000044"));
    }
    // Path of the unpriced bid file each test works on.
    QString nova;
};

TEST_F(SugerirCli, PrintsTheLatestOfferForEachUnpricedItem)
{
    const CliRun run = Executar({QStringLiteral("historico"), QStringLiteral("sugerir"), nova});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList linhas = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(linhas.size(), 2) << run.out.toStdString();
    const QString quando =
        QDateTime(QDate(2024, 3, 1), QTime(12, 2), Qt::UTC).toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    // For the pencil: the latest offer (Staedtler 0,44 from bid 43, two minutes after the fixed
    // moment) and the range over all three recorded offers, 0,40 to 0,44.
    EXPECT_EQ(linhas[1], QStringLiteral("Lote 001 item 002  LÁPIS PRETO Nº 2  mesmo produto 1,00  Staedtler    0,44  "
                                        "PREFEITURA MUNICIPAL DE EXEMPLO 43/2019 em %1  3 oferta(s) de 0,40 a 0,44")
                             .arg(quando));
    // The pen's suggestion is checked only up to its match type.
    EXPECT_TRUE(linhas[0].startsWith(QStringLiteral("Lote 001 item 001  CANETA ESFEROGRÁFICA AZUL  mesmo produto")));

    const CliRun json = Executar({QStringLiteral("historico"), QStringLiteral("sugerir"), nova, QStringLiteral("--json")});
    EXPECT_EQ(json.exitCode, 0) << json.err.toStdString();
    // --json wraps the suggestions in an object under sugestoes, in the same item order as the
    // text form.
    const QJsonArray sugestoes = QJsonDocument::fromJson(json.out.toUtf8()).object().value(QStringLiteral("sugestoes")).toArray();
    ASSERT_EQ(sugestoes.size(), 2) << json.out.toStdString();
    const QJsonObject lapis = sugestoes[1].toObject();
    EXPECT_EQ(lapis.value(QStringLiteral("item")).toInt(), 2);
    EXPECT_EQ(lapis.value(QStringLiteral("tipo")).toString(), QStringLiteral("mesmo produto"));
    EXPECT_EQ(lapis.value(QStringLiteral("marca")).toString(), QStringLiteral("Staedtler"));
    EXPECT_DOUBLE_EQ(lapis.value(QStringLiteral("preco")).toDouble(), 0.44);
    EXPECT_EQ(lapis.value(QStringLiteral("ofertas")).toInt(), 3);
}

TEST_F(SugerirCli, AplicarGravarLeavesBrandModelAndPriceInTheSavedFile)
{
    // --aplicar fills the unpriced items from their suggestions, and --gravar saves nova in place.
    const CliRun run = Executar({QStringLiteral("historico"), QStringLiteral("sugerir"), nova, QStringLiteral("--aplicar"),
                                 QStringLiteral("--gravar")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.endsWith(QStringLiteral("Itens preenchidos: 2\nItens não preenchidos: 0\n"))) << run.out.toStdString();
    TProposta gravada;
    ASSERT_TRUE(gravada.LerArquivoProposta(nova));
    // The pen takes brand, model and price 0.85 from the imported proposals' offer.
    EXPECT_EQ(ValorDoItem(gravada, 1, 1, "MARCA").toString(), QStringLiteral("Marca A"));
    EXPECT_EQ(ValorDoItem(gravada, 1, 1, "MODELO").toString(), QStringLiteral("Modelo 1"));
    EXPECT_DOUBLE_EQ(ValorDoItem(gravada, 1, 1, "PRECOUNITARIO").toDouble(), 0.85);
    EXPECT_EQ(ValorDoItem(gravada, 1, 2, "MARCA").toString(), QStringLiteral("Staedtler"));
    EXPECT_DOUBLE_EQ(ValorDoItem(gravada, 1, 2, "PRECOUNITARIO").toDouble(), 0.44);
    // Each imported proposal recorded three priced items and the saved nova three more: 3 × 3 + 3
    // = 12.
    EXPECT_EQ(Ofertas().size(), 12u) << "the saved proposal is recorded too";
}

TEST_F(SugerirCli, AnOfferTypingWouldRefuseKeepsTheFileAsItWas)
{
    // The pencil's maximum below every offer, and exceeding it not permitted.
    QStringList linhas = DaLicitacao(ComOferta(LinhasCompletas(), 2, "", "0,00"), "000044");
    QString& lapis = linhas[linhas.indexOf(QStringLiteral("#BODY")) + 2];
    // Column 10 is the pencil's maximum unit price.
    lapis = WithColumn(lapis, 10, QStringLiteral("0,30"));
    const QString arquivo = arquivos.Write(QStringLiteral("nova.ovl"), linhas);
    const QByteArray antes = BidFiles::Read(arquivo);
    const CliRun run = Executar({QStringLiteral("historico"), QStringLiteral("sugerir"), arquivo,
                                 QStringLiteral("--aplicar"), QStringLiteral("--gravar")});
    // Only the pencil is unpriced here, and its suggestion is refused: 0 filled, 1 not, exit 1,
    // with the reason listed per item.
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_TRUE(run.out.endsWith(QStringLiteral("Itens preenchidos: 0\nItens não preenchidos: 1\n"
                                                "  Lote 001, item 002: O Preço Unitário não pode ser maior que o "
                                                "Preço Un.Máx.\n")))
        << run.out.toStdString();
    // Byte for byte unchanged: nothing is saved when an item is refused.
    EXPECT_EQ(BidFiles::Read(arquivo), antes);
}

TEST_F(SugerirCli, WrongUsageIsRefused)
{
    // Refused usages: no file, --gravar without --aplicar, --forcar, and an unknown option. Each
    // exits 2 with a message starting Uso:.
    for (const QStringList& argumentos :
         {QStringList{QStringLiteral("sugerir")}, QStringList{QStringLiteral("sugerir"), nova, QStringLiteral("--gravar")},
          QStringList{QStringLiteral("sugerir"), nova, QStringLiteral("--aplicar"), QStringLiteral("--forcar")},
          QStringList{QStringLiteral("sugerir"), nova, QStringLiteral("--outro")}}) {
        SCOPED_TRACE(argumentos.join(u' ').toStdString());
        const CliRun run = Executar(QStringList{QStringLiteral("historico")} + argumentos);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("Uso:")));
    }
    // A bid file that does not exist also exits 2.
    EXPECT_EQ(Executar({QStringLiteral("historico"), QStringLiteral("sugerir"), arquivos.Path(QStringLiteral("nenhum.ovl"))})
                  .exitCode,
              2);
}

} // namespace
