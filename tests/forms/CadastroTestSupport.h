#pragma once

#include "FormsTestSupport.h"
#include "proposal/PropostaTestSupport.h"
#include "support/ScriptedInteraction.h"

#include "TJanelas.h"
#include "TProposta.h"
#include "TfrmProposta.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>

#include <gtest/gtest.h>

// The example's supplier as a natural person with a valid CPF.
inline QStringList LinhasPessoaFisica()
{
    QStringList linhas = LinhasCompletas();
    QString& fornecedor = linhas[linhas.indexOf(QStringLiteral("#FOOTER")) + 1];
    fornecedor = WithColumn(fornecedor, 2, QStringLiteral("52998224725"));
    fornecedor = WithColumn(fornecedor, 39, QStringLiteral("1"));
    return linhas;
}

// The example with the header's flags for the validity, the delivery
// deadline and the bank account.
inline QStringList LinhasComFlags(const QString& validade, const QString& prazo, const QString& contaBanco)
{
    QStringList linhas = LinhasCompletas();
    QString& header = linhas[1];
    header = WithColumn(header, 7, validade);
    header = WithColumn(header, 8, prazo);
    header = WithColumn(header, 11, contaBanco);
    return linhas;
}

// The windows of a run, as the program creates them, with message boxes
// answered by the script.
class CadastroTest : public testing::Test {
protected:
    TfrmProposta& Principal() { return janelas.Proposta(); }
    TProposta& Documento() { return janelas.Proposta().proposta; }
    TDataSet& Fornecedor() { return Documento().fornecedor.mdFornecedor; }
    TDataSet& Socios() { return Documento().fornecedor.mdQuadroSocietario; }
    QString Valor(TDataSet& tabela, const char* campo) { return Texto(tabela, campo); }

    // Each load to a file of its own, so that the path box changes.
    void Carregar(const QStringList& linhas)
    {
        const QString nome = QStringLiteral("proposta%1.ovl").arg(++arquivos_);
        Principal().AbrirArquivo(files.Write(nome, linhas));
        ASSERT_TRUE(Documento().Carregada());
    }

    // Shown and active, as the user sees it, without a modal loop.
    void Mostrar(QDialog& janela)
    {
        janela.show();
        QApplication::setActiveWindow(&janela);
    }

    static QLineEdit* Editor(QWidget& janela, const char* campo)
    {
        auto* editor = janela.findChild<QLineEdit*>(QStringLiteral("edt") + QString::fromLatin1(campo));
        EXPECT_NE(editor, nullptr) << campo;
        return editor;
    }

    static QComboBox* Lista(QWidget& janela, const char* campo)
    {
        auto* lista = janela.findChild<QComboBox*>(QStringLiteral("lk") + QString::fromLatin1(campo));
        EXPECT_NE(lista, nullptr) << campo;
        return lista;
    }

    // Types over the editor's text and leaves it with Enter, as the user
    // fills a form. In a list, the search's suggestions are closed first.
    static void Preencher(QWidget& editor, const QString& texto)
    {
        // A closed popup does not give the activation back here.
        QApplication::setActiveWindow(editor.window());
        editor.setFocus();
        if (auto* linha = qobject_cast<QLineEdit*>(&editor))
            linha->selectAll();
        else if (auto* lista = qobject_cast<QComboBox*>(&editor))
            lista->lineEdit()->selectAll();
        Tecla(editor, Qt::Key_Delete);
        Digitar(editor, texto);
        if (QWidget* sugestoes = QApplication::activePopupWidget())
            Tecla(*sugestoes, Qt::Key_Escape);
        Tecla(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    // The control that has the focus, by the name of the editor, list, radio
    // group or button it belongs to.
    static QString ControleComFoco()
    {
        for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
            const QString nome = w->objectName();
            for (const char* prefixo : {"edt", "lk", "rg", "bt", "grd", "pg"}) {
                if (nome.startsWith(QLatin1String(prefixo)))
                    return nome;
            }
        }
        return QStringLiteral("(nenhum)");
    }

    ScriptedInteraction script;
    BidFiles files;
    TJanelas janelas;

private:
    int arquivos_ = 0;
};
