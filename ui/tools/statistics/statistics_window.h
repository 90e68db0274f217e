// StatisticsWindow: the "Statistics" tool. The figures of the table as shown, its length
// histogram and its rank-frequency curve, following every display refresh while it is open.
#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "engine/inspect/list_statistics.h"
#include "ui/tools/inspect_tool.h"

class QCheckBox;
class QHideEvent;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;

namespace tessary {

class LengthChart;
class RankChart;
class StatisticsFiguresModel;
class ToolWork;

class StatisticsWindow : public InspectTool {
    Q_OBJECT

public:
    // The rank-frequency curve is drawn through at most this many points.
    static constexpr std::size_t kRankPoints = 2000;

    explicit StatisticsWindow(ToolHost& host);

    void table_refreshed() override;

    // Writes the chart shown now to `path`: SVG when it ends in ".svg", else PNG. False when it
    // could not be written; nothing is left half-written.
    bool save_image(const QString& path) const;

    // The questions of "Save Image". They default to the real dialogs; tests replace them.
    std::function<QString()> ask_image_path;  // empty: cancelled
    std::function<void(const QString&)> show_save_error;

    const ListStatistics& statistics() const noexcept { return statistics_; }
    const std::vector<RankPoint>& rank_points() const noexcept { return rank_points_; }
    LengthChart* length_chart() const noexcept { return length_chart_; }
    RankChart* rank_chart() const noexcept { return rank_chart_; }
    QTabWidget* chart_tabs() const noexcept { return tabs_; }
    QTableView* figures_view() const noexcept { return figures_view_; }
    QLabel* status_label() const noexcept { return status_; }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* build_figures();
    QWidget* build_charts();
    void install_default_questions();
    void show_statistics(ListStatistics statistics, std::vector<RankPoint> points);
    // The figures could not be computed (not enough memory): no figures, and why.
    void show_refusal(const QString& message);
    void save_shown_chart();
    void copy_selected_figures() const;

    ToolWork* work_;
    StatisticsFiguresModel* model_ = nullptr;
    QTableView* figures_view_ = nullptr;
    QLabel* status_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    LengthChart* length_chart_ = nullptr;
    RankChart* rank_chart_ = nullptr;
    QRadioButton* distinct_button_ = nullptr;
    QRadioButton* occurrences_button_ = nullptr;
    QCheckBox* log_scale_button_ = nullptr;
    QPushButton* save_button_ = nullptr;
    ListStatistics statistics_;
    std::vector<RankPoint> rank_points_;
};

}  // namespace tessary
