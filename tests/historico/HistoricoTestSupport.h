#pragma once

#include "THistoricoPrecos.h"
#include "TProposta.h"
#include "proposal/PropostaTestSupport.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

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
    // Runs the statements in order on this test's history, past the store
    // (its schema as it is); false with the failure at the first refused.
    bool NoHistorico(const QStringList& comandos, QString& erro);
    // This test's database on the server (PostgreSQL only).
    const QString& BancoNoServidor() const { return banco_; }

    TEnderecoHistorico endereco;
    QTemporaryDir pasta;
    BidFiles arquivos;

private:
    QString banco_;
    std::vector<std::unique_ptr<TProposta>> propostas_;
};

// Runs one statement on the test server's maintenance database; its first
// value into `resultado` when given.
bool NoServidor(const QString& comando, QString& erro, QVariant* resultado = nullptr);

// The name of each engine in the test names.
std::string NomeDoMotor(const testing::TestParamInfo<MotorHistorico>& info);

// The lines with the unit price of one item (lot, item) replaced: "0,00"
// leaves it unpriced.
QStringList ComPreco(QStringList linhas, int lote, int item, const QString& preco);

// The test server reached through a socket of the test's own, in `pasta`,
// which passes nothing on once frozen: a server stopped as by SIGSTOP,
// whose connections stay open and never answer.
class PassagemCongelavel {
public:
    explicit PassagemCongelavel(const QString& pasta);
    ~PassagemCongelavel();
    PassagemCongelavel(const PassagemCongelavel&) = delete;
    PassagemCongelavel& operator=(const PassagemCongelavel&) = delete;

    // The address of the database `banco` through it.
    QString Endereco(const QString& banco) const;
    void Congelar() { congelada_ = true; }

private:
    void Passar();

    QString pasta_;
    int escuta_ = -1;
    int parar_[2] = {-1, -1};
    std::atomic<bool> congelada_{false};
    std::thread passagem_;
};
