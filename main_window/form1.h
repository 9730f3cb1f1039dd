// SPDX-License-Identifier: MIT
#pragma once

#include <QProcessEnvironment>
#include <QWidget>

#include <memory>

namespace Ui {
class Form1;
}

namespace velmorix {

// The main window: three coefficient fields, two result fields and five buttons.
// It lives from start-up until EXIT; closing it ends the program.
class Form1 : public QWidget {
    Q_OBJECT

public:
    // Programs the window starts (the calculator) get `userEnvironment`: the environment
    // the user started Velmorix with, not the variables it set for itself.
    explicit Form1(QProcessEnvironment userEnvironment = QProcessEnvironment::systemEnvironment(),
                   QWidget* parent = nullptr);
    ~Form1() override;

    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    // b² − 4ac of the last Solve that had one; 0 until then.
    double lastRadicand() const noexcept { return radicand; }

protected:
    // A close request from the window manager (a close button, Alt+F4) is a click on EXIT;
    // while a modal box (the About box) is open it is refused.
    void closeEvent(QCloseEvent* event) override;

private:
    void solve();
    void clear();
    void exit();
    void openAbout();
    void launchCalculator();

    std::unique_ptr<Ui::Form1> ui;
    QProcessEnvironment userEnvironment;
    double radicand = 0.0;
};

} // namespace velmorix
