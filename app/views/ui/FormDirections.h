// The itinerary window: the route's itinerary, its toll booths with their total, or its stops, one
// row per item with its icon and class colour. A row shows its item on the map; its " +" column or
// a double click opens the item's detail. Exports the list to Excel (text and PDF stay disabled).
#pragma once
#include "app/views/ui/ViewWidgets.h"

class FormDirections : public ViewWidgets::ResultWindow {
  Q_OBJECT
 public:
  FormDirections(App& app, Places::PlacesHost& host, QWidget* parent = nullptr);

  // Sets the mode (1 itinerary, 2 toll booths, 3 stops), the titles, and fills the list.
  void ReceiveInstruction(int32_t mode);
  int32_t Mode() const { return mode_; }

  void GridDirections_Click(int row, int column);
  void GridDirections_DblClick(int row);
  void BtnExcel_Click();

  QLabel* LblTitle;
  QLabel* LblTitle2;
  QPushButton* BtnTxt;
  QPushButton* BtnExcel;
  QPushButton* BtnPDF;
  QTableWidget* GridDirections;
  QWidget* ImgNoResults;
  QLabel* LblLoading;

 private:
  void PopulateDirections();
  int32_t ItemOfRow(int row) const;
  void OpenDetail(int32_t index);

  int32_t mode_ = 0;
};
