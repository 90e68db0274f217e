// The Statistics window's charts: the length histogram as bars, and the rank-frequency curve
// on log-log axes. Each keeps the series it shows, for the window's tests and its saved images.
#pragma once

#include <QChartView>
#include <vector>

#include "engine/inspect/list_statistics.h"

class QBarCategoryAxis;
class QBarSeries;
class QBarSet;
class QLineSeries;
class QLogValueAxis;
class QValueAxis;

namespace tessary {

// Distinct words per length, or their occurrences.
class LengthChart : public QChartView {
    Q_OBJECT

public:
    explicit LengthChart(QWidget* parent = nullptr);

    void show_lengths(const std::vector<LengthBin>& bins);
    void show_occurrences(bool occurrences);
    bool showing_occurrences() const noexcept { return occurrences_; }

    QBarSet* bars() const;  // the one set shown, null before the first lengths
    QStringList categories() const;

private:
    void rebuild();
    void show_tooltip(bool hovered, int index);

    std::vector<LengthBin> bins_;
    bool occurrences_ = false;
    QBarSeries* series_;
    QBarCategoryAxis* lengths_axis_;
    QValueAxis* values_axis_;
};

// Each distinct word's count against its rank by count, both axes logarithmic.
class RankChart : public QChartView {
    Q_OBJECT

public:
    explicit RankChart(QWidget* parent = nullptr);

    void show_points(const std::vector<RankPoint>& points);
    QLineSeries* series() const noexcept { return series_; }

private:
    QLineSeries* series_;
    QLogValueAxis* ranks_axis_;
    QLogValueAxis* counts_axis_;
};

}  // namespace tessary
