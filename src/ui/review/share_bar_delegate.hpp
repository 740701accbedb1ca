#pragma once

#include <QStyledItemDelegate>

namespace sovex::ui {

// Paints a row's share of its parent's bytes (the model's share role, 0 to
// 1) as a bar with its percentage; nothing per row is kept.
class ShareBarDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    ShareBarDelegate(int share_role, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const int share_role_;
};

}  // namespace sovex::ui
