namespace VESK { int placeholder_for_skeleton_check = 0; }
