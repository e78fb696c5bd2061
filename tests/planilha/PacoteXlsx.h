#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

// The content of a part, handed to `escrever` piece by piece so that a
// large part needs no large buffer.
using TEscrita = std::function<void(QByteArrayView)>;
using TConteudo = std::function<void(const TEscrita& escrever)>;

// `antes`, `trecho` repeated `vezes` times, `depois`.
TConteudo Repeticao(QByteArray antes, QByteArray trecho, qint64 vezes, QByteArray depois);
TConteudo Fixo(QByteArray conteudo);

// A workbook: the package's relationships, the workbook's sheets (the
// <sheet> elements, pointing at "rId1") and its relationships (the
// <Relationship> elements: "rId1" the sheet, "rId2" the shared strings),
// the worksheet (the rows in <sheetData>) and the shared strings (the
// <si> elements), each deflated into the zip file.
struct TLivroDeTeste {
    TConteudo folhas = Fixo("<sheet name=\"Itens\" sheetId=\"1\" r:id=\"rId1\"/>");
    TConteudo relacoes = Fixo(Relacao("rId1", "worksheet", "worksheets/sheet1.xml")
                              + Relacao("rId2", "sharedStrings", "sharedStrings.xml"));
    TConteudo linhas = Fixo("");
    TConteudo compartilhados = Fixo("");

    static QByteArray Relacao(const QByteArray& id, const QByteArray& tipo, const QByteArray& alvo);
    void Gravar(const QString& caminho) const;
};
