/*
 * Builds a new writer for a format code and hands its ownership to the caller. gf_MIF, gf_None and
 * unknown codes get the MIF writer.
 */
#include <stdexcept>

#include "engine/gis/GISWrite.h"
#include "engine/gis/GISWriteArray.h"
#include "engine/gis/GISWriteMIF.h"
#include "engine/gis/GISWriteMITAB.h"
#include "engine/gis/GISWriteSHP.h"
#include "engine/gis/GISWriteXML.h"

namespace kvnet {

std::unique_ptr<TGISWrite> GisWriterFactory(uint8_t format, TGISArray* array) {
  switch (format) {
    case gf_SHP: return std::make_unique<TGISWriteSHP>();
    case gf_MITAB:
      // MITAB output falls back to MIF text when the library is not bound.
      if (const TMitabApi* api = MitabApi()) return std::make_unique<TGISWriteMITAB>(api);
      return std::make_unique<TGISWriteMIF>();
    case gf_GML2: return std::make_unique<TGISWriteGML2>();
    case gf_KML2: return std::make_unique<TGISWriteKML2>();
    case gf_Array:
      // A null table throws rather than building the writer.
      if (!array) throw std::invalid_argument("No result array for the array writer");
      return std::make_unique<TGISWriteArray>(*array);
    default: return std::make_unique<TGISWriteMIF>();
  }
}

}  // namespace kvnet
