#ifndef VESK_CGM_GEO_MAP_H
#define VESK_CGM_GEO_MAP_H

/*! \file
 * The cubical Gaussian map that the Gaussian-map node owns: the polyhedral
 * map over the exact kernel with the node's drawing records (float normals
 * and marked flags). The templates are compiled once, in Cgm_geo_map.cpp;
 * include this header only where the map's records are read.
 */

#include "core/Vector3f.h"
#include "exact/Exact_kernel.h"
#include "exact/Exact_kernel_fwd.h"
#include "exact/My_arr_dcel.h"
#include "exact/Polyhedral_cgm.h"
#include "exact/Polyhedral_cgm_initializer.h"

namespace VESK {

typedef CGAL::Polyhedral_cgm<Exact_kernel, My_arr_dcel<Exact_kernel, Vector3f> > Cgm_geo_polyhedral_cgm;

/*! \brief The node's map type, a class so that the node's header can name
 * it without parsing it. */
class Cgm_geo_map : public Cgm_geo_polyhedral_cgm {
public:
  typedef Cgm_geo_polyhedral_cgm Polyhedral;
  typedef CGAL::Polyhedral_cgm_initializer<Polyhedral> Initializer;
  typedef Initializer::Visitor Initializer_visitor;
  typedef Initializer::Build_surface<const Vector3f*> Float_surface;
  typedef Initializer::Build_surface<const Exact_point*> Exact_surface;
};

}

#endif
