// keep_headings_whole: a small object on the header that remembers each section's width as set
// and widens the section to its heading's size from the style when that is larger.
#include "ui/shared/heading_fit.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionHeader>
#include <algorithm>

namespace tessary {
namespace {

class HeadingFit : public QObject {
public:
    explicit HeadingFit(QHeaderView* header) : QObject(header), header_(header) {
        connect(header, &QHeaderView::sectionResized, this, [this](int section, int, int size) {
            if (!fitting_) set_width_[section] = size;
        });
        connect(header, &QHeaderView::sectionCountChanged, this, [this] { fit_all(); });
        if (QAbstractItemModel* model = header->model()) {
            connect(model, &QAbstractItemModel::headerDataChanged, this,
                    [this](Qt::Orientation orientation, int first, int last) {
                        if (orientation == header_->orientation()) fit(first, last);
                    });
            connect(model, &QAbstractItemModel::modelReset, this, [this] { fit_all(); });
        }
        fit_all();
    }

private:
    void fit_all() {
        // A section not seen yet was set to the width it has now.
        for (int section = 0; section < header_->count(); ++section)
            if (!set_width_.contains(section)) set_width_[section] = header_->sectionSize(section);
        fit(0, header_->count() - 1);
    }

    void fit(int first, int last) {
        for (int section = std::max(0, first); section <= last && section < header_->count();
             ++section) {
            const QHeaderView::ResizeMode mode = header_->sectionResizeMode(section);
            if (mode == QHeaderView::Stretch || mode == QHeaderView::ResizeToContents) continue;
            const int set = set_width_.value(section, header_->sectionSize(section));
            const int size = std::max(set, heading_width(section));
            if (size == header_->sectionSize(section)) continue;
            fitting_ = true;
            header_->resizeSection(section, size);
            fitting_ = false;
        }
    }

    // The width the style gives the heading's text, as the header paints it.
    int heading_width(int section) const {
        QStyleOptionHeader option;
        option.initFrom(header_);
        option.section = section;
        option.orientation = header_->orientation();
        option.text = header_->model()
                          ? header_->model()
                                ->headerData(section, header_->orientation(), Qt::DisplayRole)
                                .toString()
                          : QString();
        option.fontMetrics = header_->fontMetrics();
        return header_->style()
            ->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header_)
            .width();
    }

    QHeaderView* header_;
    QHash<int, int> set_width_;  // by section: the width last set from outside
    bool fitting_ = false;
};

}  // namespace

void keep_headings_whole(QHeaderView* header) {
    new HeadingFit(header);
}

}  // namespace tessary
