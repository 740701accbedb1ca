#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace sovex::ui {

// The modal boxes and the save dialog of the program, behind one interface
// so tests answer them without a person. Every box is titled APP_NAME.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // True only for "yes"; "no" is the default answer.
    virtual bool question(QWidget* parent, const QString& message) = 0;
    virtual void information(QWidget* parent, const QString& message) = 0;
    virtual void warning(QWidget* parent, const QString& message) = 0;
    virtual void error(QWidget* parent, const QString& message) = 0;
    // The chosen path, or empty when cancelled. `filter` is "Text file (*.txt)";
    // the dialog opens on `proposed` (a folder and a file name).
    virtual QString save_file_path(QWidget* parent, const QString& title, const QString& filter,
                                   const QString& default_suffix, const QString& proposed) = 0;
    // An existing folder the user picks, or empty when cancelled.
    virtual QString choose_folder(QWidget* parent, const QString& title) = 0;
    // A line of text the user types after `label`, or empty when cancelled.
    virtual QString ask_text(QWidget* parent, const QString& label) = 0;
    // The items the user ticks among `items`, in their order; empty when cancelled.
    virtual QStringList choose_items(QWidget* parent, const QString& label, const QStringList& items) = 0;
};

// QMessageBox and QFileDialog.
class QtDialogs final : public Dialogs {
public:
    bool question(QWidget* parent, const QString& message) override;
    void information(QWidget* parent, const QString& message) override;
    void warning(QWidget* parent, const QString& message) override;
    void error(QWidget* parent, const QString& message) override;
    QString save_file_path(QWidget* parent, const QString& title, const QString& filter,
                           const QString& default_suffix, const QString& proposed) override;
    QString choose_folder(QWidget* parent, const QString& title) override;
    QString ask_text(QWidget* parent, const QString& label) override;
    QStringList choose_items(QWidget* parent, const QString& label, const QStringList& items) override;
};

}  // namespace sovex::ui
