#pragma once

#include "THistoricoPrecos.h"
#include "TProposta.h"
#include "proposal/PropostaTestSupport.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// The engines the store runs on.
enum class MotorHistorico { Sqlite, Postgres };

// Each test (or each case, calling TearDown and SetUp again) on a history
// of its own: a SQLite file in a temporary folder,
// or a fresh database on the server scripts/test started
// (PROPOSTA_TESTE_POSTGRES), dropped at the end; without that server the
// PostgreSQL cases are skipped with the reason scripts/test gave.
class HistoricoTeste : public testing::TestWithParam<MotorHistorico> {
protected:
    void SetUp() override;
    void TearDown() override;

    // A store on this test's history, opened (a failure fails the test).
    std::unique_ptr<THistoricoPrecos> Aberto();
    // The example bid file loaded, with its items' prices as in the file.
    TProposta& Exemplo(const QStringList& linhas = LinhasExemplo());
    // A moment of the test's timeline, in whole seconds from a fixed date.
    static QDateTime Momento(int segundos);
    // This test's database on the server (PostgreSQL only).
    const QString& BancoNoServidor() const { return banco_; }

    TEnderecoHistorico endereco;
    QTemporaryDir pasta;
    BidFiles arquivos;

private:
    QString banco_;
    std::vector<std::unique_ptr<TProposta>> propostas_;
};

// Runs one statement on the test server's maintenance database.
bool NoServidor(const QString& comando, QString& erro);

// The name of each engine in the test names.
std::string NomeDoMotor(const testing::TestParamInfo<MotorHistorico>& info);

// The lines with the unit price of one item (lot, item) replaced: "0,00"
// leaves it unpriced.
QStringList ComPreco(QStringList linhas, int lote, int item, const QString& preco);
