// "Altimetría de la Ruta": the route's elevation profile drawn over its grid of heights and
// distances, with the shares that climb, descend or stay level. The pointer marks the nearest
// sample and reads out its distance and elevation; a click shows that sample on the map.
#pragma once
#include <QImage>
#include <QWidget>

#include "app/views/ElevationProfile.h"
#include "app/views/ui/ViewWidgets.h"

// The chart: the profile's picture with the red marker over it.
class ProfileChart : public QWidget {
  Q_OBJECT
 public:
  explicit ProfileChart(QWidget* parent);
  void SetPicture(const QImage& picture) {
    picture_ = picture;
    update();
  }
  const QImage& Picture() const { return picture_; }
  // The marker's top-left corner in twips (off the chart at first).
  void MoveMarker(double leftTwips, double topTwips);
  QPointF Marker() const { return marker_; }

 signals:
  void moved(float xTwips, float yTwips);
  void clicked();

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  QImage picture_;
  QPointF marker_{-1000, -1000};
};

class FormContour : public ViewWidgets::ResultWindow {
  Q_OBJECT
 public:
  // Computes the profile of the route held and draws it (the load sequence).
  FormContour(App& app, Places::PlacesHost& host, const ElevationProfile::Progress& progress = {},
              QWidget* parent = nullptr);

  void SetFocusForm();
  void Mapa_MouseMove(float x, float y);
  void Mapa_Click();
  const ElevationProfile::Profile& Profile() const { return profile_; }

  ProfileChart* Mapa;
  QLabel* lblS;
  QLabel* lbl_ele;
  QLabel* lbl_dist;
  QPushButton* BtnPDF;

 private:
  ElevationProfile::Profile profile_;
  float lastX_ = 0, lastY_ = 0;
};
