#include "historico/HistoricoTestSupport.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>

#include <unistd.h>

bool NoServidor(const QString& comando, QString& erro)
{
    const QString uri = qEnvironmentVariable("PROPOSTA_TESTE_POSTGRES");
    const QString nome = QStringLiteral("manutencao-teste");
    bool feito = false;
    {
        const QUrl url(uri);
        QSqlDatabase banco = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nome);
        const QString pasta = QUrlQuery(url).queryItemValue(QStringLiteral("host"), QUrl::FullyDecoded);
        banco.setHostName(pasta.isEmpty() ? url.host() : pasta);
        if (url.port() > 0)
            banco.setPort(url.port());
        banco.setUserName(url.userName());
        banco.setDatabaseName(QStringLiteral("postgres"));
        if (banco.open()) {
            QSqlQuery consulta(banco);
            feito = consulta.exec(comando);
            erro = consulta.lastError().text();
        } else {
            erro = banco.lastError().text();
        }
        banco.close();
    }
    QSqlDatabase::removeDatabase(nome);
    return feito;
}

void HistoricoTeste::SetUp()
{
    static int contador = 0;
    ++contador;
    if (GetParam() == MotorHistorico::Sqlite) {
        endereco = {pasta.filePath(QStringLiteral("historico%1.sqlite").arg(contador)), false};
        return;
    }
    const QString uri = qEnvironmentVariable("PROPOSTA_TESTE_POSTGRES");
    if (uri.isEmpty()) {
        const QString motivo = qEnvironmentVariable("PROPOSTA_TESTE_POSTGRES_MOTIVO");
        GTEST_SKIP() << (motivo.isEmpty() ? "PROPOSTA_TESTE_POSTGRES não definido (scripts/test o define)"
                                          : motivo.toStdString());
    }
    banco_ = QStringLiteral("historico_teste_%1_%2").arg(getpid()).arg(contador);
    QString erro;
    ASSERT_TRUE(NoServidor(QStringLiteral("CREATE DATABASE %1").arg(banco_), erro)) << erro.toStdString();
    QUrl url(uri);
    url.setPath(QLatin1Char('/') + banco_);
    endereco = {url.toString(), true};
}

void HistoricoTeste::TearDown()
{
    if (banco_.isEmpty())
        return;
    QString erro;
    EXPECT_TRUE(NoServidor(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(banco_), erro))
        << erro.toStdString();
    banco_.clear();
}

std::unique_ptr<THistoricoPrecos> HistoricoTeste::Aberto()
{
    auto historico = std::make_unique<THistoricoPrecos>(endereco);
    EXPECT_TRUE(historico->Abrir()) << historico->Erro().toStdString();
    return historico;
}

TProposta& HistoricoTeste::Exemplo(const QStringList& linhas)
{
    propostas_.push_back(std::make_unique<TProposta>());
    const QString caminho =
        arquivos.Write(QStringLiteral("proposta%1.ovl").arg(propostas_.size()), linhas);
    EXPECT_TRUE(propostas_.back()->LerArquivoProposta(caminho));
    return *propostas_.back();
}

QDateTime HistoricoTeste::Momento(int segundos)
{
    return QDateTime(QDate(2024, 3, 1), QTime(12, 0), Qt::UTC).addSecs(segundos);
}

std::string NomeDoMotor(const testing::TestParamInfo<MotorHistorico>& info)
{
    return info.param == MotorHistorico::Sqlite ? "SQLite" : "PostgreSQL";
}

QStringList ComPreco(QStringList linhas, int lote, int item, const QString& preco)
{
    const QString prefixo = QStringLiteral("%1|").arg(lote, 3, 10, QLatin1Char('0'));
    for (QString& linha : linhas) {
        const QStringList colunas = linha.split(QLatin1Char('|'));
        if (linha.startsWith(prefixo) && colunas.size() > 9 && colunas[2] == QString::number(item))
            linha = WithColumn(linha, 9, preco);
    }
    return linhas;
}
