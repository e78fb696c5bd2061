/*
 * Tests for a helper that moves focus with Enter. The fixture lays out two line edits, a
 * plain-text editor, a table view and a last line edit, then installs TNavegacaoPorEnter on the
 * window. It shows and activates the window so focus changes take effect. Enter focuses a control,
 * sends Return with the given modifiers and reports which widget holds focus afterwards.
 */
#include "TNavegacaoPorEnter.h"

#include "forms/FormsTestSupport.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

class TNavegacaoPorEnterTest : public testing::Test {
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&janela);
        for (QWidget* controle : std::initializer_list<QWidget*>{primeiro, segundo, texto, grade, ultimo})
            layout->addWidget(controle);
        grade->setModel(new QStandardItemModel(2, 2, grade));
        new TNavegacaoPorEnter(janela);
        janela.show();
        // Focus only moves inside a window that is shown and active.
        QApplication::setActiveWindow(&janela);
    }

    // Enter pressed where the focus is.
    QWidget* Enter(QWidget* controle, Qt::KeyboardModifiers modificadores = Qt::NoModifier)
    {
        controle->setFocus();
        Tecla(*controle, Qt::Key_Return, modificadores);
        return QApplication::focusWidget();
    }

    QWidget janela;
    QLineEdit* primeiro = new QLineEdit;
    QLineEdit* segundo = new QLineEdit;
    QPlainTextEdit* texto = new QPlainTextEdit;
    QTableView* grade = new QTableView;
    QLineEdit* ultimo = new QLineEdit;
};

TEST_F(TNavegacaoPorEnterTest, EnterMovesForwardAndShiftEnterBack)
{
    EXPECT_EQ(Enter(primeiro), segundo);
    EXPECT_EQ(Enter(segundo, Qt::ShiftModifier), primeiro);
    // Information-only editors are no stop.
    segundo->setFocusPolicy(Qt::ClickFocus);
    EXPECT_EQ(Enter(primeiro), texto);
}

TEST_F(TNavegacaoPorEnterTest, AGridAndAMultiLineTextKeepTheirEnter)
{
    // In multi-line text, Enter inserts a newline and focus stays put.
    EXPECT_EQ(Enter(texto), texto);
    EXPECT_EQ(texto->toPlainText(), QStringLiteral("\n"));
    // The grid ignores the key, which travels on to the window: still the
    // grid's.
    EXPECT_EQ(Enter(grade), grade);
    // Control+Enter does not navigate.
    EXPECT_EQ(Enter(primeiro, Qt::ControlModifier), primeiro);
}

} // namespace
