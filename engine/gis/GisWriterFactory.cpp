#include <stdexcept>

#include "engine/gis/GISWrite.h"
#include "engine/gis/GISWriteMIF.h"

namespace kvnet {

std::unique_ptr<TGISWrite> GisWriterFactory(uint8_t format, TGISArray* /*array*/) {
  switch (format) {
    default: return std::make_unique<TGISWriteMIF>();
  }
}

}  // namespace kvnet
