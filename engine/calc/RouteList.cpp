// The route list: optional stop ordering, one search per leg, and every leg written as
// records of one GIS table (per leg, per link or as driving directions).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/calc/LegRun.h"
#include "engine/calc/RouteOutput.h"
#include "engine/calc/TKVcalc.h"
#include "engine/gis/GisText.h"
#include "engine/network/TRoadFile.h"

namespace kvnet {

namespace {

constexpr uint8_t kChar = 1, kInteger = 2, kFloat = 5;
// MapInfo's widest Char column.
constexpr int32_t kMaxCharWidth = 254;

std::string Num(double x) { return GisNumberToText(x); }
// Under the default rounding mode nearbyint rounds halves to even: 2.5 gives 2 and 3.5 gives 4.
double RoundEven(double x) { return std::nearbyint(x); }

// A name between double quotes; a quote inside is doubled so the row keeps its columns.
std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (char ch : s) {
    if (ch == '"') out += '"';
    out += ch;
  }
  out += '"';
  return out;
}

struct Piece {
  int32_t Link = 0;
  int32_t Via = 0;
  double G = 0, F = 0;
  float Cost = 0, Extra = 0;
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  // Only off-road walks set coordinates; they are drawn as one straight segment instead of a
  // link's polyline.
  bool OffRoad() const { return X1 != 0 || Y1 != 0 || X2 != 0 || Y2 != 0; }
};

}  // namespace

// Holds the state of one RouteList call: the arguments, the output, the running totals and the
// driving-direction record being built.
struct TRouteListRun {
  TRouteListRun(TKVcalc& c, TKVnetBase& net) : C(c), Net(net) {}
  TKVcalc& C;
  TKVnetBase& Net;
  int32_t ListMode = 0, ListNum = 0, ConcatMode = 0, TimeFormat = 0, RoadNameID = 0;
  double OffRoadSpeed = 0, StartTime = 0;
  bool ViaList = false;
  int CostKind = 0, ExtraKind = 0;
  bool NameColumn = false, StampColumn = false;
  // Running sums of the written rows, used for the Total columns, the time stamps and the call's
  // distance and time.
  float TotalCost = 0, TotalExtra = 0;
  int32_t Turn = 0;
  TRouteOutput* Out = nullptr;
  TRoadFile* Names = nullptr;
  // driving-direction state
  std::vector<Piece> Pieces;
  // Sums of the pieces held for the driving-direction record not yet written.
  float RecCost = 0, RecExtra = 0;
  int32_t LastLink = 0;
  int64_t CurName = 0, RecName = 0;
  bool PrevRoundabout = false;
  int32_t ExitCount = 0;
  TPOIcostList POICosts;
  TSegments Poly;
  std::vector<double> XY;

  bool TimePresent() const { return CostKind == 1 || ExtraKind == 1; }
  bool DistPresent() const { return CostKind == 2 || ExtraKind == 2; }

  // The moment is in days. Its fraction times 24 gives hours: 0.3 gives 7.2, so 7 and 12 minutes,
  // "7:12" in format 1 and "7:12 AM" in format 2. Format 3 writes the day number as is.
  std::string FormatTimeStamp(double moment) const {
    std::string text;
    if (TimeFormat == 3) {
      text = Num(moment);
    } else {
      const double a = (moment - std::trunc(moment)) * 24;
      int32_t h = static_cast<int32_t>(std::trunc(a));
      int32_t m = static_cast<int32_t>(RoundEven((a - h) * 60));
      // Rounded minutes can reach 60 and carry into the hour: 0.99999 gives 23.9998 hours and 60
      // minutes, written as 0:00.
      if (m == 60) {
        m = 0;
        h = h == 23 ? 0 : h + 1;
      }
      const std::string mm = (m < 10 ? "0" : "") + std::to_string(m);
      if (TimeFormat == 1) {
        text = std::to_string(h) + ":" + mm;
      } else {
        // Twelve-hour clock: hour 0 shows 12 and hour 13 shows 1; hours below 12 are AM.
        const int32_t hh = h == 0 ? 12 : h > 12 ? h - 12 : h;
        text = std::to_string(hh) + ":" + mm + (h < 12 ? " AM" : " PM");
      }
    }
    return ",\"" + text + "\"";
  }

  std::string FormatRouteRow(int32_t id, int32_t link, std::string name, float cost, float extra) {
    std::string stamp;
    // Totals are in minutes, hence /1440. The stamp uses the totals before this row is added, so
    // it marks when the row starts.
    if (StampColumn)
      stamp = FormatTimeStamp(CostKind == 1 ? StartTime + TotalCost / 1440.0 : TotalExtra / 1440.0 + StartTime);
    // T rounds to tenths, D to thousandths; S scales a per-minute speed by 60 and rounds to
    // tenths.
    auto T = [](double x) { return Num(RoundEven(x * 10) / 10); };
    auto D = [](double x) { return Num(RoundEven(x * 1000) / 1000); };
    auto S = [](double x) { return Num(RoundEven(x * 60 * 10) / 10); };
    std::string values;
    const bool both = CostKind != 0 && ExtraKind != 0;
    // Turn -4 marks a point-of-interest record. Its values stay out of the totals; the per-row
    // columns get 0 and the Total columns hold the cumulative cost and extra at the point.
    if (Turn == -4) {
      if (both && CostKind == 1)
        values = "0," + T(cost) + stamp + ",0," + D(extra) + ",0";
      else if (both)
        values = "0," + T(extra) + stamp + ",0," + D(cost) + ",0";
      else if (CostKind == 1)
        values = "0," + T(cost) + stamp;
      else
        values = "0," + D(cost);
    } else {
      TotalCost += cost;
      TotalExtra += extra;
      // With both measures the time columns come first, so cost and extra swap when cost is
      // distance; speed is distance over time.
      if (both && CostKind == 1) {
        const double speed = cost == 0 ? 0 : static_cast<double>(extra) / cost;
        values = T(cost) + "," + T(TotalCost) + stamp + "," + D(extra) + "," + D(TotalExtra) + "," + S(speed);
      } else if (both) {
        const double speed = extra == 0 ? 0 : static_cast<double>(cost) / extra;
        values = T(extra) + "," + T(TotalExtra) + stamp + "," + D(cost) + "," + D(TotalCost) + "," + S(speed);
      } else if (CostKind == 1) {
        values = T(cost) + "," + T(TotalCost) + stamp;
      } else {
        values = D(cost) + "," + D(TotalCost);
      }
    }
    // With road names on, a row that has a link shows that link's name instead of the given one.
    if (NameColumn && link != 0 && RoadNameID > 0 && Names) name = Names->LinkName(std::abs(link));
    std::string row;
    const std::string al = std::to_string(std::abs(link));
    // The column order must match the fields declared in DeclareColumns: ID, LinkID, Name, the
    // values, then Turn.
    if (ViaList && ConcatMode == 4)
      row = std::to_string(id) + "," + al + "," + Quoted(name) + "," + values;
    else if (ViaList)
      row = std::to_string(id) + "," + Quoted(name) + "," + values;
    else if (ConcatMode == 4 && NameColumn)
      row = al + "," + Quoted(name) + "," + values;
    else if (ConcatMode == 4)
      row = al + "," + values;
    else if (NameColumn)
      row = Quoted(name) + "," + values;
    else
      row = values;
    if (ConcatMode == 3) row += "," + std::to_string(Turn);
    return row;
  }

  void Row(int32_t link, float cost, float extra, int32_t sections) {
    // The record's geometry follows as the given number of sections.
    Out->RecordBegin(sections, FormatRouteRow(0, link, std::string(), cost, extra));
  }

  void Section(int32_t link, double g, double f) {
    const int32_t l = std::abs(link);
    // A part link is clipped to g..f; a whole link travelled against its direction is clipped from
    // 1 to 0 like a part link running backwards.
    Net.LinkPolyline(l, Poly);
    if (g != 0 || f != 0)
      Net.ClipPolyline(Poly, g, f);
    else if (link < 0)
      Net.ClipPolyline(Poly, 1, 0);
    // LastIndex is the last point's index, so there are LastIndex + 1 points, flattened into x,y
    // pairs.
    const int32_t n = Poly.LastIndex + 1;
    XY.resize(static_cast<size_t>(std::max(n, 0)) * 2);
    for (int32_t i = 0; i < n; ++i) {
      XY[2 * static_cast<size_t>(i)] = Poly.Points[static_cast<size_t>(i)].X;
      XY[2 * static_cast<size_t>(i) + 1] = Poly.Points[static_cast<size_t>(i)].Y;
    }
    Out->AddSection(ViaSectionRing(), XY.data(), n);
  }
  // Link sections use ring 0 from the legs and ring 1 from the directions.
  int32_t Ring = 0;
  int32_t ViaSectionRing() const { return Ring; }

  void PieceSection(const Piece& p) {
    if (p.OffRoad())
      Out->AddSegment(1, p.X1, p.Y1, p.X2, p.Y2);
    else
      Section(p.Link, p.G, p.F);
  }

  const TVia* Via(int32_t stop) const {
    // Stops outside 1..capacity have no via entry and write no via record.
    if (stop < 1 || stop > C.FViaListCapacity) return nullptr;
    return &C.FViaList[static_cast<size_t>(stop)];
  }

  void WriteViaRecord(int32_t stop) {
    if (!ViaList) return;
    const TVia* v = Via(stop);
    if (!v) return;
    // The via's Time goes into whichever of cost and extra measures time; the other gets 0.
    const float t = CostKind == 1 ? static_cast<float>(v->Time) : 0.0f;
    const float e = ExtraKind == 1 ? static_cast<float>(v->Time) : 0.0f;
    // In directions mode the via goes through AddDirection as a piece with Via set, so it closes
    // the held record first.
    if (ConcatMode == 3) {
      Piece p;
      p.Via = stop;
      p.Cost = t;
      p.Extra = e;
      AddDirection(false, p);
      return;
    }
    Out->RecordBegin(0, FormatRouteRow(stop, 0, v->Name, t, e));
  }

  int32_t StartNode(int32_t link) const {
    return link > 0 ? Net.FFromNode[static_cast<size_t>(link)] : Net.FToNode[static_cast<size_t>(-link)];
  }

  // Merges consecutive pieces into one directions record until a cut: the final call, a turn
  // sharper than the threshold, a via, a change of road name or leaving a roundabout. A cut writes
  // the held pieces, or the held via's record, and then the points of interest passed; the new
  // piece is then held.
  void AddDirection(bool final, Piece p) {
    const int32_t link = p.Link;
    const int32_t al = std::abs(link);
    // Points of interest passed by this piece.
    for (int32_t i = 0; i < C.FPOIList.Count() && link != 0; ++i) {
      const TPOI poi = C.FPOIList.Get(i);
      const bool whole = p.G == 0 && p.F == 0;
      if (poi.Link != al) continue;
      double share;
      if (whole) {
        share = link > 0 ? poi.Percent : 1 - poi.Percent;
      } else {
        const double lo = std::min(p.G, p.F), hi = std::max(p.G, p.F);
        if (poi.Percent < lo || poi.Percent > hi || hi == lo) continue;
        share = std::fabs(poi.Percent - p.G) / (hi - lo);
      }
      // The point's costs are cumulative: written totals, plus held sums, plus its share of this
      // piece.
      POICosts.Add({i, share * p.Cost + TotalCost + RecCost, share * p.Extra + TotalExtra + RecExtra});
    }
    // After the first link an unnamed via with no time adds nothing and is dropped without
    // cutting.
    if (LastLink != 0 && p.Via != 0 && !final) {
      const TVia* v = Via(p.Via);
      if (v && v->Name.empty() && p.Cost == 0 && p.Extra == 0) return;
    }
    const bool E = link != 0 && Net.FRoundabout.Get(static_cast<size_t>(al));
    // On links with this attribute bit set, whichever of cost and extra measures distance counts
    // as 0.
    if (link != 0 && Net.FAttributeBit12.Get(static_cast<size_t>(al))) {
      if (C.FCostDist == 1) p.Cost = 0;
      if (C.FExtraDist == 1) p.Extra = 0;
    }
    // Inside a roundabout the name stays the one it was entered by, so the roundabout does not cut
    // by a change of name.
    if (link != 0 && (!E || CurName == 0)) CurName = Names ? static_cast<int64_t>(Names->NameIndex(al)) : 0;
    int32_t G = 0;
    const int32_t sharp = C.FSharpTurnDrivingDirections;
    // G is the turn from the last link into this one. Angles 1..180 are compared as they are and
    // 181..359 as 360 - G: with a threshold of 45, G = 60 cuts and G = 330 (30) does not.
    if (!E && sharp != 0 && link != 0 && LastLink != 0) G = Net.Direction2(std::abs(LastLink), StartNode(link), al);
    bool cut;
    if (final || (G >= 1 && G <= 180 && G > sharp) || (G >= 181 && G <= 359 && 360 - G > sharp) || p.Via != 0 ||
        (!Pieces.empty() && Pieces.front().Via != 0) || CurName != RecName)
      cut = true;
    else
      cut = !E && PrevRoundabout;
    if (cut && !Pieces.empty()) {
      const int32_t N = Pieces.back().Via;
      if (N != 0) {
        const TVia* v = Via(N);
        const std::string name = v ? v->Name : std::string();
        if (!(name.empty() && RecCost == 0 && RecExtra == 0)) {
          // Turn codes for a via record: -3 at the end, -2 for a piece without a link, -1 before
          // any link.
          if (final)
            Turn = -3;
          else if (link == 0)
            Turn = -2;
          else if (LastLink == 0)
            Turn = -1;
          else if (ListMode == 1)
            Turn = Net.Direction2(std::abs(LastLink), StartNode(link), al);
          else
            Turn = link == LastLink ? 0 : link == -LastLink ? 180 : -2;
          Out->RecordBegin(0, FormatRouteRow(N, 0, name, RecCost, RecExtra));
        }
      } else {
        // Leaving a roundabout writes 360 plus the exits passed: the third exit gives 363.
        if (!E && PrevRoundabout)
          Turn = 360 + ExitCount;
        else if (final)
          Turn = -3;
        else if (link == 0)
          Turn = -2;
        else if (G != 0)
          Turn = G;
        else
          Turn = Net.Direction2(std::abs(LastLink), StartNode(link), al);
        const std::string name = Names ? Names->NameByIndex(RecName) : std::string();
        Out->RecordBegin(static_cast<int32_t>(Pieces.size()), FormatRouteRow(0, 0, name, RecCost, RecExtra));
        Ring = 1;
        for (const Piece& q : Pieces) PieceSection(q);
      }
      Pieces.clear();
      RecCost = RecExtra = 0;
      // The points passed follow the record they fall in, sorted and marked -4 so they are kept
      // out of the totals.
      if (POICosts.Count() > 0) {
        POICosts.Sort();
        Turn = -4;
        for (int32_t i = 0; i < POICosts.Count(); ++i) {
          const TPOIcost pc = POICosts.Get(i);
          Out->RecordBegin(0, FormatRouteRow(0, 0, C.FPOIList.Get(pc.Index).Text, static_cast<float>(pc.Cost),
                                             static_cast<float>(pc.Extra)));
        }
        POICosts.Clear();
      }
    }
    RecCost += p.Cost;
    RecExtra += p.Extra;
    if (E) {
      // The piece's end node: by travel direction for a whole link, or by which end the part runs
      // toward. Exit mode 0 counts exit nodes, any other mode counts junctions.
      int32_t endNode;
      if (p.G == 0 && p.F == 0)
        endNode = link >= 0 ? Net.FToNode[static_cast<size_t>(al)] : Net.FFromNode[static_cast<size_t>(al)];
      else
        endNode = p.G > p.F ? Net.FFromNode[static_cast<size_t>(al)] : Net.FToNode[static_cast<size_t>(al)];
      if (C.FExitMode == 0 ? Net.RoundAboutExitnode(endNode) : Net.RoundAboutJunction(endNode)) ++ExitCount;
    } else {
      ExitCount = 0;
    }
    if (Pieces.size() == Pieces.capacity()) Pieces.reserve(Pieces.size() + 100);
    Pieces.push_back(p);
    PrevRoundabout = E;
    // LastLink and RecName change only after the cut decision, so the next piece is compared with
    // this one.
    if (link != 0) LastLink = link;
    RecName = CurName;
  }

  // Writes the pieces of one leg by concatenation mode. offStart/offEnd are the off-road
  // pieces of list mode 3 (absent otherwise); legCost/legExtra the search's answer.
  void WriteLeg(const std::vector<Piece>& net, const Piece* offStart, const Piece* offEnd, float legCost,
                float legExtra) {
    Ring = 0;
    switch (ConcatMode) {
      // Mode 1: one record per leg, its off-road walks' costs added. Mode 2: separate records for
      // each walk and the network part. Mode 4: one record per piece. Otherwise: driving
      // directions.
      case 1: {
        float c = legCost, e = legExtra;
        int32_t n = static_cast<int32_t>(net.size());
        if (offStart) c += offStart->Cost, e += offStart->Extra, ++n;
        if (offEnd) c += offEnd->Cost, e += offEnd->Extra, ++n;
        Row(0, c, e, n);
        if (offStart) PieceSection(*offStart);
        for (const Piece& p : net) PieceSection(p);
        if (offEnd) PieceSection(*offEnd);
        break;
      }
      case 2:
        if (offStart) {
          Row(0, offStart->Cost, offStart->Extra, 1);
          PieceSection(*offStart);
        }
        Row(0, legCost, legExtra, static_cast<int32_t>(net.size()));
        for (const Piece& p : net) PieceSection(p);
        if (offEnd) {
          Row(0, offEnd->Cost, offEnd->Extra, 1);
          PieceSection(*offEnd);
        }
        break;
      case 4:
        if (offStart) {
          Row(0, offStart->Cost, offStart->Extra, 1);
          PieceSection(*offStart);
        }
        for (const Piece& p : net) {
          Row(p.Link, p.Cost, p.Extra, 1);
          PieceSection(p);
        }
        if (offEnd) {
          Row(0, offEnd->Cost, offEnd->Extra, 1);
          PieceSection(*offEnd);
        }
        break;
      default:
        if (offStart) AddDirection(false, *offStart);
        for (const Piece& p : net) AddDirection(false, p);
        if (offEnd) AddDirection(false, *offEnd);
    }
  }

  // Path links of k's last search, in travel order, each with its share of the labels.
  static void PathPieces(const TKVcalc& k, int32_t count, float prevCost, float prevExtra, std::vector<Piece>& out) {
    // Indices count-1 down to 1 give travel order. Labels are cumulative, so each piece gets the
    // difference from the previous label: labels 5 and 12 from a base of 0 give pieces of 5 and 7.
    for (int32_t i = count - 1; i >= 1; --i) {
      const int32_t l = k.RouteGetLink(i);
      const float lc = k.GetLinkCost(l);
      const float le = k.FExtraVar ? k.GetLinkExtra(l) : 0.0f;
      Piece p;
      p.Link = l;
      p.Cost = lc - prevCost;
      p.Extra = le - prevExtra;
      prevCost = lc;
      prevExtra = le;
      out.push_back(p);
    }
  }

  // With approaches carried from leg to leg the legs are searched in order, on the calculator.
  float LocationLeg(TKVcalc& k, int32_t i, const TLocation& a, const TLocation& b, int32_t& fromto1,
                    int32_t& fromto2, int32_t& count, float& extra) {
    // Approaches apply to the first leg's start and the last leg's end; with approaches carried
    // from via to via, each later leg starts with the value derived from the previous leg's end
    // side.
    int32_t a1 = i == 1 ? k.FApproach1 : 0;
    const int32_t a2 = i == LegCount ? k.FApproach2 : 0;
    if (k.FApproachVia && i > 1) a1 = Carried;
    float cost = k.RouteDyn_Approach(a.Link, b.Link, a.Percent, b.Percent, a1, a2, fromto1, fromto2, count, extra);
    // -33 means no route; the leg is searched again without approaches.
    if (cost == -33.0f && (a1 != 0 || a2 != 0))
      cost = k.RouteDyn_Approach(a.Link, b.Link, a.Percent, b.Percent, 0, 0, fromto1, fromto2, count, extra);
    if (k.FApproachVia) Carried = (fromto2 + 1) * 512;
    return cost;
  }

  // Set by WriteLegs and read by LocationLeg to recognise the last leg.
  int32_t LegCount = 0;

  // ---- the steps of one call

  // Cost and extra kinds from the cost weights; false when they are neither time nor distance.
  bool ChooseKinds() {
    // Kinds: 1 time, 2 distance. Cost must be purely one of them; the extra is kept only when it
    // is purely the other and extras are computed. Cost time with extra distance gives 1 and 2.
    if (C.FCostTime == 1 && C.FCostDist == 0) {
      CostKind = 1;
      ExtraKind = (C.FExtraTime == 0 && C.FExtraDist == 1) ? 2 : 0;
    } else if (C.FCostTime == 0 && C.FCostDist == 1) {
      CostKind = 2;
      ExtraKind = (C.FExtraTime == 1 && C.FExtraDist == 0) ? 1 : 0;
    } else {
      return false;
    }
    if (ExtraKind == CostKind || !C.FExtraVar) ExtraKind = 0;
    return true;
  }

  // A node of 0 or a location without a link among the stops (position lists are not looked at).
  bool HasEmptyStop(int32_t listmode) const {
    bool empty = false;
    for (int32_t i = 1; i <= ListNum; ++i) {
      if (listmode == 1) empty = empty || C.FNodeList[static_cast<size_t>(i)] == 0;
      if (listmode == 2) empty = empty || C.FLocationList[static_cast<size_t>(i)].Link == 0;
    }
    return empty;
  }

  // Position list: every position snapped to the network becomes the location of its stop.
  // False when a position cannot be snapped: there is no road to route it from.
  bool SnapPositions() {
    C.GrowLocationList(ListNum);
    for (int32_t i = 1; i <= ListNum; ++i) {
      int32_t link = 0;
      double pc = 0;
      const TFloatPoint& pos = C.FPositionList[static_cast<size_t>(i)];
      if (Net.Coordinate2LocationSimple(pos.X, pos.Y, link, pc) != 0 || link == 0) return false;
      // Positions snapped onto a link's end are moved inside the link: 0 becomes 0.0001 and 1
      // becomes 0.9999.
      if (pc == 0) pc = 0.0001;
      if (pc == 1) pc = 0.9999;
      C.FLocationList[static_cast<size_t>(i)] = TLocation{link, pc};
    }
    return true;
  }

  std::vector<int32_t>& NewPos() { return ListMode == 1 ? C.FNodeNewPos : C.FLocationNewPos; }

  // The visiting order: the list's own, or the optimised one. Negative: the optimisation failed.
  int32_t OrderStops(int32_t tspmode) {
    // Modes 3 and 4 keep the list's order, with both position arrays set to 1..n. Other modes
    // optimise, and a negative result is rounded into the error code returned.
    if (tspmode == 3 || tspmode == 4) {
      std::vector<int32_t>& oldPos = ListMode == 1 ? C.FNodeOldPos : C.FLocationOldPos;
      for (int32_t i = 1; i <= ListNum; ++i) NewPos()[static_cast<size_t>(i)] = oldPos[static_cast<size_t>(i)] = i;
      return 0;
    }
    const float r = ListMode == 1 ? C.Tsp2(ListNum, tspmode, C.FTspTimeLimit) : C.Tsp2Dyn(ListNum, tspmode, C.FTspTimeLimit);
    return r < 0 ? static_cast<int32_t>(std::lround(r)) : 0;
  }

  void OpenOutput(const std::string& filename) {
    // The call's GIS format, or the network's when none is chosen.
    const uint8_t format = C.FGISFormat == kGisFormatNone ? Net.FGISFormat : C.FGISFormat;
    Output = std::make_unique<TRouteOutput>(format);
    Output->Setup(Net.FCompactMIF, filename, Net.FCoordsys, Net.FEpsg);
    Output->SetOptimizePLinesSections(true);
    Out = Output.get();
  }

  // The table's columns; the name column is as wide as the longest name it may hold.
  void DeclareColumns() {
    const bool timeP = TimePresent(), distP = DistPresent();
    // The Name column is present for road names in modes 3 and 4, and for any via list.
    NameColumn = (ConcatMode > 2 && RoadNameID != 0) || ViaList;
    StampColumn = TimeFormat != 0 && timeP;
    int32_t width = 1;
    // Width is the widest of the road names, the via names and, in directions mode, the point
    // texts, capped at 254.
    if (Names && Names->W() >= 1) width = Names->W();
    if (ViaList)
      for (int32_t i = 1; i <= std::min(ListNum, C.FViaListCapacity); ++i)
        width = std::max(width, static_cast<int32_t>(C.FViaList[static_cast<size_t>(i)].Name.size()));
    if (ConcatMode == 3) width = std::max(width, C.FPOIList.LongestText());
    width = std::min(width, kMaxCharWidth);
    struct Field {
      const char* name;
      uint8_t type, width;
    };
    std::vector<Field> fields;
    if (ViaList) fields.push_back({"ID", kInteger, 0});
    if (ConcatMode == 4) fields.push_back({"LinkID", kInteger, 0});
    if (NameColumn) fields.push_back({"Name", kChar, static_cast<uint8_t>(width)});
    if (timeP) {
      fields.push_back({"Time", kFloat, 0});
      fields.push_back({"TotalTime", kFloat, 0});
      // A text stamp is at most 8 characters, as in "12:59 PM".
      if (StampColumn) fields.push_back({"TimeStamp", TimeFormat == 3 ? kFloat : kChar, static_cast<uint8_t>(TimeFormat == 3 ? 0 : 8)});
    }
    if (distP) {
      fields.push_back({"Dist", kFloat, 0});
      fields.push_back({"TotalDist", kFloat, 0});
    }
    if (timeP && distP) fields.push_back({"Speed", kFloat, 0});
    if (ConcatMode == 3) fields.push_back({"Turn", kInteger, 0});
    // The declared order must match the value order FormatRouteRow writes.
    Out->Begin(static_cast<int32_t>(fields.size()), 0);
    for (const Field& f : fields) Out->AddField(f.name, f.type, f.width, 0);
  }

  // What one leg's search found, kept until its records are written.
  struct LegFound {
    float Cost = 0, Extra = 0;
    std::vector<Piece> Pieces;
  };
  std::vector<LegFound> Found;
  int32_t Carried = 0;

  // The stops leg i runs between, in visiting order.
  int32_t LegStart(int32_t i) { return NewPos()[static_cast<size_t>(i)]; }
  // The last leg of a closed tour runs from the last stop back to the first.
  int32_t LegEnd(int32_t i) { return i == ListNum ? NewPos()[1] : NewPos()[static_cast<size_t>(i) + 1]; }

  // A leg between stops on different nodes or links starts a search of its own; the others
  // may go by their link alone or keep the previous search's labels.
  bool FreshLeg(int32_t i) {
    const int32_t a = LegStart(i), b = LegEnd(i);
    if (ListMode == 1) return C.FNodeList[static_cast<size_t>(a)] != C.FNodeList[static_cast<size_t>(b)];
    return !C.FApproachVia && C.FLocationList[static_cast<size_t>(a)].Link != C.FLocationList[static_cast<size_t>(b)].Link;
  }

  // One search per leg, each followed by its records; the searches may run on the calculator's
  // workers. False when a leg has no route; last is the stop the written legs end at.
  bool WriteLegs(bool closed, int32_t& last) {
    // A closed tour of 4 stops has 4 legs, an open one 3.
    LegCount = closed ? ListNum : ListNum - 1;
    // The first stop is the default, so with no legs FinishOutput writes the first stop's via
    // record.
    last = NewPos().size() > 1 ? NewPos()[1] : 0;
    if (LegCount < 1) return true;
    Found.assign(static_cast<size_t>(LegCount) + 1, LegFound{});
    std::vector<bool> fresh(static_cast<size_t>(LegCount) + 1, false);
    for (int32_t i = 1; i <= LegCount; ++i) fresh[static_cast<size_t>(i)] = FreshLeg(i);
    // TLegRun is given the search of each leg, a callback that records where the leg ends and
    // writes its start stop's via record, and a callback that writes the leg's records.
    TLegRun legs(
        C, LegCount, std::move(fresh), [this](TKVcalc& k, int32_t i) { return SearchLeg(k, i); },
        [this, &last](int32_t i) {
          last = LegEnd(i);
          WriteViaRecord(LegStart(i));
        },
        [this](int32_t i) { WriteLegRecords(i); });
    return legs.Run();
  }

  // A leg without a route is searched once more on every road level before it counts as failed.
  template <class Search>
  static float WithoutHierarchyOnFailure(TKVcalc& k, Search search) {
    // The flag is set on k, which may be a worker, and restored after the second search.
    float cost = search();
    if (cost == -33.0f && k.FHierarchy) {
      k.FHierarchy = false;
      cost = search();
      k.FHierarchy = true;
    }
    return cost;
  }

  // Leg i searched on k (the calculator or one of its workers) into its slot.
  bool SearchLeg(TKVcalc& k, int32_t i) {
    LegFound& f = Found[static_cast<size_t>(i)];
    // The slot is reset so nothing from an earlier use of it stays.
    f = LegFound{};
    return ListMode == 1 ? SearchNodeLeg(k, i, f) : SearchLocationLeg(k, i, f);
  }

  void WriteLegRecords(int32_t i) {
    const LegFound& f = Found[static_cast<size_t>(i)];
    if (ListMode == 1) {
      // A leg between two stops on the same node has no pieces; modes 1 and 2 still write a record
      // with zero cost, modes 3 and 4 write nothing.
      if (ConcatMode <= 2 || !f.Pieces.empty()) WriteLeg(f.Pieces, nullptr, nullptr, f.Cost, f.Extra);
      return;
    }
    const int32_t cur = LegStart(i), next = LegEnd(i);
    // Location lists, and position lists switched to them by an off-road speed of 0, write only
    // network pieces; position lists add the walks to and from the snapped points.
    if (ListMode != 3) {
      WriteLeg(f.Pieces, nullptr, nullptr, f.Cost, f.Extra);
      return;
    }
    const TLocation a = C.FLocationList[static_cast<size_t>(cur)], b = C.FLocationList[static_cast<size_t>(next)];
    const Piece offS = OffRoadPiece(C.FPositionList[static_cast<size_t>(cur)], SnappedPoint(a), a.Link);
    const Piece offE = OffRoadPiece(SnappedPoint(b), C.FPositionList[static_cast<size_t>(next)], b.Link);
    WriteLeg(f.Pieces, &offS, &offE, f.Cost, f.Extra);
  }

  bool SearchNodeLeg(TKVcalc& k, int32_t i, LegFound& f) {
    const int32_t from = C.FNodeList[static_cast<size_t>(LegStart(i))], to = C.FNodeList[static_cast<size_t>(LegEnd(i))];
    // A leg between stops on the same node succeeds with zero cost and no pieces.
    if (from == to) return true;
    f.Cost = WithoutHierarchyOnFailure(k, [&] { return k.Route(from, to); });
    if (f.Cost == -33.0f) return false;
    f.Extra = k.FExtraVar ? k.GetNodeExtra(to) : 0.0f;
    PathPieces(k, k.RouteFind(to), 0, 0, f.Pieces);
    return true;
  }

  // The walk between a position and its snapped point, at the off-road speed.
  Piece OffRoadPiece(const TFloatPoint& from, const TFloatPoint& to, int32_t link) const {
    const double d = Net.AirDistance(from.X, from.Y, to.X, to.Y);
    // Distance over the per-hour speed, times 60, gives minutes. Only position lists with a
    // nonzero speed reach this.
    const double t = d / OffRoadSpeed * 60;
    Piece p;
    p.Link = link;
    p.Cost = static_cast<float>(CostKind == 1 ? t : d);
    p.Extra = static_cast<float>(ExtraKind == 1 ? t : ExtraKind == 2 ? d : 0);
    p.X1 = from.X;
    p.Y1 = from.Y;
    p.X2 = to.X;
    p.Y2 = to.Y;
    return p;
  }

  TFloatPoint SnappedPoint(const TLocation& l) const {
    TFloatPoint s;
    Net.Location2Coordinate(l.Link, l.Percent, s.X, s.Y);
    return s;
  }

  bool SearchLocationLeg(TKVcalc& k, int32_t i, LegFound& f) {
    const TLocation a = C.FLocationList[static_cast<size_t>(LegStart(i))], b = C.FLocationList[static_cast<size_t>(LegEnd(i))];
    int32_t f1 = 0, f2 = 0, count = 0;
    float extra = 0;
    const float cost = WithoutHierarchyOnFailure(k, [&] { return LocationLeg(k, i, a, b, f1, f2, count, extra); });
    if (cost == -33.0f) return false;
    LegPieces(k, a, b, f1, f2, count, cost, extra, f.Pieces);
    // Without an extra kind every extra is written as 0.
    if (ExtraKind == 0)
      for (Piece& p : f.Pieces) p.Extra = 0;
    f.Cost = cost;
    f.Extra = ExtraKind == 0 ? 0.0f : extra;
    return true;
  }

  // The network pieces of a location leg in travel order: the link between the two locations,
  // or the start link's part, the path links and the end link's part.
  static void LegPieces(const TKVcalc& k, const TLocation& a, const TLocation& b, int32_t f1, int32_t f2, int32_t count,
                        float cost, float extra, std::vector<Piece>& pieces) {
    // Both locations on one link with no path links: one piece from a to b, negative when going
    // toward lower percents, equal percents included.
    if (a.Link == b.Link && count == 0) {
      Piece p;
      p.Link = a.Percent >= b.Percent ? -a.Link : a.Link;
      p.G = a.Percent;
      p.F = b.Percent;
      p.Cost = cost;
      p.Extra = extra;
      pieces.push_back(p);
      return;
    }
    // Share of a link travelled: leaving toward percent 0 covers a.Percent, otherwise 1 -
    // a.Percent; a start at 0.3 leaving toward 1 takes 0.7 of the link's cost.
    const double ss = f1 == 0 ? a.Percent : 1 - a.Percent;
    const double es = f2 == 0 ? b.Percent : 1 - b.Percent;
    Piece s;
    s.Link = f1 == 0 ? -a.Link : a.Link;
    s.G = a.Percent;
    s.F = f1 == 0 ? 0 : 1;
    s.Cost = static_cast<float>(k.LinkCost(a.Link) * ss);
    s.Extra = static_cast<float>(k.LinkExtra(a.Link) * ss);
    pieces.push_back(s);
    // Path labels are differenced from the start piece's cost, so each link gets only its own
    // cost.
    PathPieces(k, count, s.Cost, k.FExtraVar ? s.Extra : 0.0f, pieces);
    Piece e;
    // Entering from the link's far end (f2 == 1) makes the end piece negative, running from 1 down
    // to b.Percent.
    e.Link = f2 == 1 ? -b.Link : b.Link;
    e.G = f2 == 0 ? 0 : 1;
    e.F = b.Percent;
    e.Cost = static_cast<float>(k.LinkCost(b.Link) * es);
    e.Extra = static_cast<float>(k.LinkExtra(b.Link) * es);
    pieces.push_back(e);
  }

  // The last stop's via record and the directions still held; then the files are complete.
  void FinishOutput(int32_t last) {
    WriteViaRecord(last);
    // An empty final piece forces the last cut, so the held directions and points are written.
    if (ConcatMode == 3) AddDirection(true, Piece{});
    Output->Finish();
    Output.reset();
  }

  // Whatever failed, the partial output goes: no half-written route and no held lock.
  void AbortOutput() {
    if (Output) Output->Abort();
    Output.reset();
  }

  // The route's totals from the running sums, by what cost and extra measure.
  void Totals(double& distance, double& time) const {
    // Cost goes to time or distance by what it measures, and so does extra when extras are
    // computed; with neither, the value stays as set by the caller.
    if (C.FCostTime == 1)
      time = TotalCost;
    else if (C.FCostDist == 1)
      distance = TotalCost;
    if (C.FExtraVar) {
      if (C.FExtraTime == 1)
        time = TotalExtra;
      else if (C.FExtraDist == 1)
        distance = TotalExtra;
    }
  }

  std::unique_ptr<TRouteOutput> Output;
};

namespace {

// Accepted optimisation modes are 0..4 and 10..12.
bool TspModeValid(int32_t m) { return (m >= 0 && m <= 4) || (m >= 10 && m <= 12); }

}  // namespace

int32_t TKVcalc::CheckRouteListArguments(int32_t tspmode, int32_t listmode, int32_t listnum, int32_t concatmode,
                                    double offroadspeed, int32_t timeformat, int32_t RoadNameID) const {
  if (timeformat < 0 || timeformat > 3) return -30;
  if (!TspModeValid(tspmode)) return -30;
  if (listmode < 1 || listmode > 3) return -30;
  const int32_t capacity =
      listmode == 1 ? FNodeListCapacity : listmode == 2 ? FLocationListCapacity : FPositionListCapacity;
  if (listnum > capacity) return -30;
  if (concatmode < 1 || concatmode > 4) return -30;
  // The negated comparison also rejects NaN.
  if (!(offroadspeed >= 0)) return -30;
  if (RoadNameID < 0 || RoadNameID > 99) return -30;
  if (RoadNameID > 0) {
    // A road name file must be loaded and open under that number.
    const TRoadFile* names = FNet->FRoadFiles[static_cast<size_t>(RoadNameID)].get();
    if (!names || !names->IsOpen()) return -49;
  }
  return 0;
}

int32_t TKVcalc::RouteList(const std::string& filename, int32_t tspmode, int32_t listmode, int32_t listnum,
                           int32_t concatmode, double offroadspeed, double starttime, int32_t timeformat,
                           bool vialist, int32_t RoadNameID, double& distance, double& time) {
  FListLanes = 0;
  if (!Loaded()) return -10;
  if (const int32_t r = CheckRouteListArguments(tspmode, listmode, listnum, concatmode, offroadspeed, timeformat, RoadNameID);
      r != 0)
    return r;
  TKVnetBase& net = *FNet;
  TRouteListRun run(*this, net);
  try {
    run.ListMode = listmode;
    run.ListNum = listnum;
    run.ConcatMode = concatmode;
    run.TimeFormat = timeformat;
    run.RoadNameID = RoadNameID;
    run.OffRoadSpeed = offroadspeed;
    // Except in format 3 only the time of day is kept: 2.75 becomes 0.75.
    run.StartTime = timeformat == 3 ? starttime : starttime - std::floor(starttime);
    run.ViaList = vialist;
    run.Names = RoadNameID > 0 ? net.FRoadFiles[static_cast<size_t>(RoadNameID)].get() : nullptr;
    if (!run.ChooseKinds()) return -56;
    if (run.HasEmptyStop(listmode)) return -55;
    if (listmode == 3) {
      if (!run.SnapPositions()) return -40;
      // With speed 0 positions are routed as plain locations, without off-road walks.
      if (offroadspeed == 0) run.ListMode = 2;
    }
    if (const int32_t r = run.OrderStops(tspmode); r < 0) return r;
    run.OpenOutput(filename);
    run.DeclareColumns();
    int32_t last = 0;
    // Modes 1, 4 and 11 make a closed tour back to the first stop.
    const bool routed = run.WriteLegs(tspmode == 1 || tspmode == 4 || tspmode == 11, last);
    // Zeroed before the failure check, so a failed route answers 0 for both.
    distance = 0;
    time = 0;
    if (!routed) {
      run.AbortOutput();
      return -38;
    }
    run.FinishOutput(last);
    run.Totals(distance, time);
    return 0;
  } catch (...) {
    run.AbortOutput();
    return -40;
  }
}

}  // namespace kvnet
