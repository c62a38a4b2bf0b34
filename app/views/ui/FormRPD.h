// "Tramos Oficiales NOM-012": the official NOM-012 sections the route runs through with their
// numbers, route, class, kilometres, ends and alerts; a row shows the section, its start or its end
// on the map; the list goes to Excel; links to the official document and the terms of use.
#pragma once
#include "app/views/ui/ViewWidgets.h"

class FormRPD : public ViewWidgets::ResultWindow {
  Q_OBJECT
 public:
  FormRPD(App& app, Places::PlacesHost& host, QWidget* parent = nullptr);

  void PopulateRPDList();
  void GridRPD_Click(int row, int column);
  void BtnExcel_Click();
  void Label1_Click();
  void LblSCTterms_Click();

  QLabel* LblTitle;
  QPushButton* BtnTxt;
  QPushButton* BtnExcel;
  QPushButton* BtnPDF;
  QTableWidget* GridRPD;
  QWidget* ImgNoResults;
  QLabel* LblLoading;
  QLabel* Label1;
  QLabel* LblSCTterms;
};
