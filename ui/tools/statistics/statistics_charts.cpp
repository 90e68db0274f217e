// LengthChart and RankChart: Qt Charts views whose series are replaced on each update.
#include "ui/tools/statistics/statistics_charts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCursor>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QToolTip>
#include <QValueAxis>
#include <algorithm>

namespace tessary {
namespace {

QChart* new_chart(const QString& title) {
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);  // a refresh redraws at once
    chart->setMargins(QMargins(4, 4, 4, 4));
    return chart;
}

// A log axis from a little below `low` to a little above `high`, both at least 1.
void set_log_range(QLogValueAxis* axis, double low, double high) {
    low = std::max(1.0, low);
    high = std::max(low, high);
    axis->setRange(low / 1.25, high * 1.25);
}

}  // namespace

LengthChart::LengthChart(QWidget* parent)
    // Made with its chart: a chart set later would leave the view's default chart unowned.
    : QChartView(new_chart(QStringLiteral("Words by length")), parent),
      series_(new QBarSeries),
      lengths_axis_(new QBarCategoryAxis),
      values_axis_(new QValueAxis) {
    QChart* chart = this->chart();
    chart->addSeries(series_);
    lengths_axis_->setTitleText(QStringLiteral("Length (code points)"));
    values_axis_->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(lengths_axis_, Qt::AlignBottom);
    chart->addAxis(values_axis_, Qt::AlignLeft);
    series_->attachAxis(lengths_axis_);
    series_->attachAxis(values_axis_);
    series_->setBarWidth(0.8);
    connect(series_, &QBarSeries::hovered, this,
            [this](bool hovered, int index, QBarSet*) { show_tooltip(hovered, index); });
    setRenderHint(QPainter::Antialiasing);
    rebuild();
}

void LengthChart::show_lengths(const std::vector<LengthBin>& bins) {
    bins_ = bins;
    rebuild();
}

void LengthChart::show_occurrences(bool occurrences) {
    if (occurrences == occurrences_) return;
    occurrences_ = occurrences;
    rebuild();
}

QBarSet* LengthChart::bars() const {
    const QList<QBarSet*> sets = series_->barSets();
    return sets.isEmpty() ? nullptr : sets.front();
}

QStringList LengthChart::categories() const {
    return lengths_axis_->categories();
}

void LengthChart::rebuild() {
    const QString what =
        occurrences_ ? QStringLiteral("Occurrences") : QStringLiteral("Distinct words");
    auto* set = new QBarSet(what);
    QStringList lengths;
    double highest = 0;
    for (const LengthBin& bin : bins_) {
        const auto value = static_cast<double>(occurrences_ ? bin.occurrences : bin.distinct);
        set->append(value);
        lengths << QString::number(bin.length);
        highest = std::max(highest, value);
    }
    series_->clear();
    series_->append(set);
    lengths_axis_->clear();
    lengths_axis_->append(lengths);
    values_axis_->setTitleText(what);
    values_axis_->setRange(0, highest > 0 ? highest * 1.05 : 1);
    values_axis_->applyNiceNumbers();
}

void LengthChart::show_tooltip(bool hovered, int index) {
    if (!hovered || index < 0 || static_cast<std::size_t>(index) >= bins_.size()) {
        QToolTip::hideText();
        return;
    }
    const LengthBin& bin = bins_[static_cast<std::size_t>(index)];
    QToolTip::showText(QCursor::pos(),
                       QStringLiteral("Length %1: %2 distinct words, %3 occurrences")
                           .arg(bin.length)
                           .arg(bin.distinct)
                           .arg(bin.occurrences),
                       this);
}

RankChart::RankChart(QWidget* parent)
    : QChartView(new_chart(QStringLiteral("Count by rank")), parent),
      series_(new QLineSeries),
      ranks_axis_(new QLogValueAxis),
      counts_axis_(new QLogValueAxis) {
    QChart* chart = this->chart();
    chart->addSeries(series_);
    ranks_axis_->setTitleText(QStringLiteral("Rank by count"));
    counts_axis_->setTitleText(QStringLiteral("Count"));
    for (QLogValueAxis* axis : {ranks_axis_, counts_axis_}) {
        axis->setBase(10);
        axis->setLabelFormat(QStringLiteral("%g"));
        axis->setMinorTickCount(-1);  // the minor ticks of each decade
    }
    chart->addAxis(ranks_axis_, Qt::AlignBottom);
    chart->addAxis(counts_axis_, Qt::AlignLeft);
    series_->attachAxis(ranks_axis_);
    series_->attachAxis(counts_axis_);
    setRenderHint(QPainter::Antialiasing);
    show_points({});
}

void RankChart::show_points(const std::vector<RankPoint>& points) {
    QList<QPointF> xy;
    xy.reserve(static_cast<qsizetype>(points.size()));
    for (const RankPoint& p : points)
        xy.append(QPointF(static_cast<double>(p.rank), static_cast<double>(p.count)));
    series_->replace(xy);
    if (points.empty()) {
        set_log_range(ranks_axis_, 1, 10);
        set_log_range(counts_axis_, 1, 10);
        return;
    }
    // Counts fall with the rank: the first point has the highest, the last the lowest.
    set_log_range(ranks_axis_, 1, static_cast<double>(points.back().rank));
    set_log_range(counts_axis_, static_cast<double>(points.back().count),
                  static_cast<double>(points.front().count));
}

}  // namespace tessary
