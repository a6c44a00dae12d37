terraform {
  required_providers {
    ruvo = {
      source = "ruvo/ruvo"
    }
  }
}

# The API key may be left out here and given as RUVO_API_KEY instead.
provider "ruvo" {
  api_key = var.ruvo_api_key
}

variable "ruvo_api_key" {
  type      = string
  sensitive = true
}
