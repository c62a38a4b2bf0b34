// "Alertas de Conectividad NOM-012": the route's alerts list with each section's class, length and
// alerts; a row shows its section on the map; the list goes to Excel; "Buscar Ruta Alterna" starts
// the alternative-route search; a link tells the terms of use.
#pragma once
#include <functional>

#include "app/views/AlertList.h"
#include "app/views/ui/ViewWidgets.h"

class FormSCT : public ViewWidgets::ResultWindow {
  Q_OBJECT
 public:
  // optimize runs the alternative-route search (the main window's, which closes this window).
  FormSCT(App& app, Places::PlacesHost& host, std::function<void()> optimize, QWidget* parent = nullptr);

  // Fills the list from the route's alert rows, then drops unclassified rows and numbers the rest.
  void PopulateSCTList();
  void SCTRemoveNC();
  const AlertList::GridSCT& List() const { return list_; }

  void GridSCT_Click(int row);
  void BtnOptimize_Click();
  void BtnExcel_Click();
  void LblSCTterms_Click();

  QLabel* LblTitle;
  QPushButton* BtnTxt;
  QPushButton* BtnExcel;
  QPushButton* BtnPDF;
  QTableWidget* GridSCT;
  QWidget* ImgNoResults;
  QLabel* LblLoading;
  QPushButton* BtnOptimize;
  QLabel* LblSCTterms;

 private:
  void ShowList();

  AlertList::GridSCT list_;
  std::function<void()> optimize_;
};
