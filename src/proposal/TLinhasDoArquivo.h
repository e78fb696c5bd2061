#pragma once

#include "Field.h"
#include "LayoutArquivo.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <array>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class TvoTextFile;

enum class SecaoArquivo { Header, Body, Footer, Required, QuadroSocietario };

// Cuts the values of a record line off from the left, one separator at a
// time: a missing value reads as empty text, anything after the last
// expected value is ignored.
class TCampos {
public:
    explicit TCampos(const QString& linha) : resto_(linha) {}

    QStringView Proximo(QChar separador = QLatin1Char('|'))
    {
        const qsizetype posicao = resto_.indexOf(separador);
        const QStringView valor = posicao < 0 ? resto_ : resto_.left(posicao);
        resto_ = posicao < 0 ? QStringView() : resto_.mid(posicao + 1);
        return valor;
    }
    bool Vazio() const { return resto_.isEmpty(); }

private:
    QStringView resto_;
};

// The values of an item line, cut and unescaped, in the order of
// LayoutArquivo::kColunasProduto: numbers converted to the item fields'
// types (an empty number is null), texts left as the file's Windows-1252
// bytes where the line held them (unescaped in place). A value that does
// not convert is kept as the error it raised.
struct ProdutoLido {
    static constexpr int kValores = static_cast<int>(LayoutArquivo::kColunasProduto.size());
    struct Valor {
        bool texto = false;
        bool nulo = false;
        double numero = 0;
        qsizetype inicio = 0;
        qsizetype tamanho = 0;
    };
    QByteArrayView Texto(size_t i) const { return QByteArrayView(textos).sliced(valores[i].inicio, valores[i].tamanho); }

    std::array<Valor, kValores> valores;
    QByteArray textos;
    std::exception_ptr erro;
};

// One step of reading a bid file: a section opens, a record line of it, or
// the section ends (at "#END" or at the end of the file).
struct EventoArquivo {
    enum class Tipo { Abre, Linha, Fecha };
    Tipo tipo;
    SecaoArquivo secao;
    QString linha;                       // record lines of every section but the body
    std::optional<ProdutoLido> produto;  // item lines
};

// Reads a bid file and hands its sections over in batches, item lines
// already converted. A large file is read on a thread of its own, so that
// the tables are filled on the caller's thread while the next lines are
// read (stopped and joined when destroyed); a small one is read at once on
// the caller's thread, where starting a thread would cost more than it
// saves.
class TLinhasDoArquivo {
public:
    // tipos: the item fields' types, in the order of ProdutoLido; without
    // them item lines are passed over unconverted and never handed out.
    TLinhasDoArquivo(TvoTextFile& arquivo, std::optional<std::array<TFieldType, ProdutoLido::kValores>> tipos);
    ~TLinhasDoArquivo();
    TLinhasDoArquivo(const TLinhasDoArquivo&) = delete;
    TLinhasDoArquivo& operator=(const TLinhasDoArquivo&) = delete;

    // The next batch, in file order; false after the last. Rethrows what
    // the reading raised.
    bool Proximos(std::vector<EventoArquivo>& lote);
    // Once Proximos returned false: for a file cut short, the message that
    // says so; empty for a whole file.
    const QString& Incompleto() const { return incompleto_; }

private:
    ProdutoLido LerProduto(QByteArray linha) const;

    void Ler();
    void Reservar(std::vector<EventoArquivo>& lote) const;
    void Entregar(std::vector<EventoArquivo>& lote);

    TvoTextFile& arquivo_;
    const bool emSegundoPlano_;
    std::optional<std::array<TFieldType, ProdutoLido::kValores>> tipos_;
    std::mutex mutex_;
    std::condition_variable mudou_;
    std::deque<std::vector<EventoArquivo>> prontos_;
    // Batches handed back by the tables, for the reader to empty and reuse.
    std::vector<std::vector<EventoArquivo>> devolvidos_;
    bool terminou_ = false;
    bool cancelado_ = false;
    QString incompleto_;
    std::exception_ptr erro_;
    std::thread leitor_;
};
