#include "ui/windows/dialogs.hpp"

#include "ui/app/app_constants.hpp"
#include "ui/widgets/grid_helpers.hpp"
#include "ui/widgets/qt_text.hpp"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QTreeView>
#include <QVBoxLayout>

namespace sovex::ui {

namespace {

QString title()
{
    return qs(APP_NAME);
}

// A box in the application's face, set on the box itself: the platform gives
// message boxes a font of its own (on Windows under Wine, a serif fallback).
int show_box(QWidget* parent, QMessageBox::Icon icon, const QString& message,
             QMessageBox::StandardButtons buttons, QMessageBox::StandardButton default_button)
{
    QMessageBox box(icon, title(), message, buttons, parent);
    box.setFont(QApplication::font());
    box.setDefaultButton(default_button);
    box.setEscapeButton(default_button);
    return box.exec();
}

}  // namespace

bool QtDialogs::question(QWidget* parent, const QString& message)
{
    // No is the default and Escape's answer: a stray Enter never starts a clean.
    return show_box(parent, QMessageBox::Question, message, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

void QtDialogs::information(QWidget* parent, const QString& message)
{
    show_box(parent, QMessageBox::Information, message, QMessageBox::Ok, QMessageBox::Ok);
}

void QtDialogs::warning(QWidget* parent, const QString& message)
{
    show_box(parent, QMessageBox::Warning, message, QMessageBox::Ok, QMessageBox::Ok);
}

void QtDialogs::error(QWidget* parent, const QString& message)
{
    show_box(parent, QMessageBox::Critical, message, QMessageBox::Ok, QMessageBox::Ok);
}

QString QtDialogs::save_file_path(QWidget* parent, const QString& dialog_title, const QString& filter,
                                  const QString& default_suffix, const QString& proposed)
{
    // The static getSaveFileName cannot add a default extension.
    QFileDialog dialog(parent, dialog_title, proposed, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(default_suffix);
    // Qt's own dialog (where the desktop has none) opens too small for its
    // columns in longer languages; a native one ignores this.
    resize_within_screen(&dialog, {900, 560});
    if (auto* files = dialog.findChild<QTreeView*>()) {
        // Size, type and date in full; the name takes the rest.
        QHeaderView* header = files->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString QtDialogs::choose_folder(QWidget* parent, const QString& dialog_title)
{
    return QDir::toNativeSeparators(QFileDialog::getExistingDirectory(parent, dialog_title));
}

QString QtDialogs::ask_text(QWidget* parent, const QString& label)
{
    return QInputDialog::getText(parent, title(), label).trimmed();
}

QStringList QtDialogs::choose_items(QWidget* parent, const QString& label, const QStringList& items)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(title());
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(label));
    auto* list = new QListWidget;
    for (const QString& item : items) {
        auto* row = new QListWidgetItem(item, list);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(Qt::Unchecked);
    }
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(420, 480);
    QStringList chosen;
    if (dialog.exec() != QDialog::Accepted)
        return chosen;
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->checkState() == Qt::Checked)
            chosen << list->item(row)->text();
    }
    return chosen;
}

}  // namespace sovex::ui
