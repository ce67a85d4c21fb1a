#ifndef VESK_TEST_CASE_NAME_H
#define VESK_TEST_CASE_NAME_H

#include <gtest/gtest.h>

#include <string>

namespace vesk_test {

//! Names a case of a parameterised test by its `name` column.
struct Case_name {
  template <class Case>
  std::string operator()(const testing::TestParamInfo<Case>& info) const
  { return info.param.name; }
};

} // namespace vesk_test

#endif
