# Sources of the vesk library in exact/, listed by name.
target_sources(vesk PRIVATE
)
